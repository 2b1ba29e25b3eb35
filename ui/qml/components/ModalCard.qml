import QtQuick
import "tab_ring.js" as TabRing

// A window dialog's frame: the scrim over the whole window and a card
// centred on it, which holds the dialog's content. A card larger than the
// window stays centred and is cut by its edges.
//
// While it is open nothing behind it answers: the scrim and the card take
// the clicks, wheel turns and hover their content does not, Tab and
// Shift+Tab go round the card's own controls, and the focus moves in when
// it opens (to `first_focus`, the dialog's safe choice, when it names one)
// and back to where it was when it closes. A click the content leaves is
// reported as `scrim_clicked` (beside the card) or `card_clicked`.
FocusScope {
    id: modal

    property real card_width
    property real card_height
    property bool bordered: false
    // Where the focus goes when the dialog opens; the card itself when none.
    property Item first_focus: null
    default property alias content: card.data

    signal scrim_clicked()
    signal card_clicked()
    // On close, what had the focus before is gone: the dialog places it,
    // or it stays put.
    signal opener_gone()

    // Whatever had the focus before the dialog opened (or the control
    // clicked to open it), given back on close.
    FocusReturn {
        id: focus_return
        holder: modal
        onOpener_gone: modal.opener_gone()
    }

    function holds(item) {
        return focus_return.holds(item)
    }

    function take_focus() {
        const current = Window.activeFocusItem
        if (holds(current))
            return
        if (!focus_return.noted)
            focus_return.focus_before = current
        if (first_focus && first_focus.enabled)
            first_focus.forceActiveFocus()
        else
            card_focus.forceActiveFocus()
    }

    anchors.fill: parent
    focus: true

    // The ends of the card's own Tab ring, first and last in its focus
    // chain (tab_ring.js); a card without controls keeps the focus on
    // itself.
    component RingEnd: FocusScope {
        width: 0
        height: 0
        activeFocusOnTab: true
    }
    function go_round(forward) {
        if (!TabRing.go_round(ring_start, ring_end, forward, item => holds(item)))
            card_focus.forceActiveFocus()
    }
    // Qt moves the focus on from the nearest item on the Tab chain that
    // holds the focused one; a press from a control off the chain (or the
    // card's own focus) comes up to here, where the window would start it
    // from its first control, behind the card.
    Keys.onTabPressed: event => {
        event.accepted = true
        go_round(!(event.modifiers & Qt.ShiftModifier))
    }
    Keys.onBacktabPressed: event => {
        event.accepted = true
        go_round(false)
    }
    RingEnd {
        id: ring_start
        objectName: "ring_start"
        onActiveFocusChanged: if (activeFocus) modal.go_round(false)
    }

    // A dialog's own content that takes the focus when it is built (a
    // field) runs first; only then is the card's choice needed.
    Component.onCompleted: take_focus()
    Component.onDestruction: focus_return.give_back()
    // A control that goes from the card hands the keys on inside it.
    LayerFocusKeeper {
        holder: modal
        fallback: card_focus
    }

    Rectangle {
        objectName: "scrim"
        anchors.fill: parent
        color: Theme.scrim

        MouseArea {
            objectName: "scrim_touch_area"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: modal.scrim_clicked()
            onWheel: wheel => wheel.accepted = true
        }
    }

    Rectangle {
        id: card
        objectName: "card"
        x: (modal.width - width) / 2
        y: (modal.height - height) / 2
        width: modal.card_width
        height: modal.card_height
        radius: 16
        color: Theme.surface
        border.width: modal.bordered ? 1 : 0
        border.color: Theme.border

        // The focus of a card that names no first control: off the Tab
        // chain, so Tab from here goes to the card's first control.
        Item {
            id: card_focus
            objectName: "card_focus"
        }
        // Under the content: what it leaves stays on the card.
        MouseArea {
            objectName: "card_touch_area"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: modal.card_clicked()
            onWheel: wheel => wheel.accepted = true
        }
    }

    RingEnd {
        id: ring_end
        objectName: "ring_end"
        onActiveFocusChanged: if (activeFocus) modal.go_round(true)
    }
}
