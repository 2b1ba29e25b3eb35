import QtQuick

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

    // Whatever had the focus before the dialog opened, given it back on
    // close; a guarded reference, so it reads null once that item is gone.
    property Item focus_before: null
    // Noted as the dialog is built, once it stands in the window and before
    // any of its content (a field taking the focus) has run; the note is a
    // plain object, so marking it done re-runs nothing.
    property var focus_note: ({ done: false })
    readonly property bool focus_noted: {
        const current = Window.activeFocusItem
        if (!focus_note.done && Window.window) {
            focus_note.done = true
            focus_before = holds(current) ? null : current
        }
        return focus_note.done
    }

    function holds(item) {
        for (let step = item; step; step = step.parent) {
            if (step === modal)
                return true
        }
        return false
    }

    function take_focus() {
        const current = Window.activeFocusItem
        if (holds(current))
            return
        if (!focus_noted)
            focus_before = current
        if (first_focus && first_focus.enabled)
            first_focus.forceActiveFocus()
        else
            card_focus.forceActiveFocus()
    }

    anchors.fill: parent
    focus: true

    // The ends of the card's own Tab ring, first and last in its focus
    // chain: Tab past the last control lands on the end and goes round to
    // the first, Shift+Tab before the first the other way. The ring lives in
    // the chain itself, so it holds however the platform spells Shift+Tab
    // and whether or not the window counts as active; a card without
    // controls keeps the focus on itself.
    component RingEnd: FocusScope {
        width: 0
        height: 0
        activeFocusOnTab: true
    }
    function go_round(from_end, forward) {
        const next = from_end.nextItemInFocusChain(forward)
        // Qt 6.4's qmllint does not know the focus reasons.
        // qmllint disable
        if (next && next !== ring_start && next !== ring_end && holds(next))
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        // qmllint enable
        else
            card_focus.forceActiveFocus()
    }
    // Qt moves the focus on from the nearest item on the Tab chain that
    // holds the focused one; a press from a control off the chain (or the
    // card's own focus) comes up to here, where the window would start it
    // from its first control, behind the card.
    Keys.onTabPressed: event => {
        event.accepted = true
        if (event.modifiers & Qt.ShiftModifier)
            go_round(ring_end, false)
        else
            go_round(ring_start, true)
    }
    Keys.onBacktabPressed: event => {
        event.accepted = true
        go_round(ring_end, false)
    }
    RingEnd {
        id: ring_start
        objectName: "ring_start"
        onActiveFocusChanged: if (activeFocus) modal.go_round(ring_end, false)
    }

    // A dialog's own content that takes the focus when it is built (a
    // field) runs first; only then is the card's choice needed.
    Component.onCompleted: take_focus()
    Component.onDestruction: {
        const back = focus_before
        if (back && back.visible && holds(Window.activeFocusItem))
            back.forceActiveFocus()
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
        onActiveFocusChanged: if (activeFocus) modal.go_round(ring_start, true)
    }
}
