import QtQuick
import "layer_focus.js" as LayerFocus

// A window dialog's frame: the scrim over the whole window and a card
// centred on it, which holds the dialog's content. A card larger than the
// window stays centred and is cut by its edges.
//
// While it is open nothing behind it answers the pointer: the scrim and the
// card take the clicks, wheel turns and hover their content does not. The
// window's LayerStack keeps the keys inside its layer; the card names the
// control that takes them when it opens (`first_focus`, the dialog's safe
// choice), else the card itself, and gives the keys back to the control
// that opened it when it closes; with that control gone it says so
// (`opener_gone`) for the dialog to place them. A click the content leaves
// is reported as `scrim_clicked` (beside the card) or `card_clicked`.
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
    signal opener_gone()

    // The layer the card is the screen of, noted once it stands in it.
    property Item layer_slot: null

    function holds(item) {
        for (let step = item; step; step = step.parent) {
            if (step === modal)
                return true
        }
        return false
    }

    // A dialog's own content that takes the focus when it is built (a
    // field) runs first; only then is the card's choice needed.
    function take_focus() {
        if (holds(Window.activeFocusItem))
            return
        if (first_focus && first_focus.enabled)
            first_focus.forceActiveFocus()
        else
            card_focus.forceActiveFocus()
    }

    anchors.fill: parent
    focus: true

    Component.onCompleted: {
        layer_slot = LayerFocus.slot_of(modal)
        take_focus()
    }
    Component.onDestruction: {
        const opener = layer_slot ? layer_slot.opener : null
        if (!opener || !opener.enabled || !LayerFocus.shown(opener))
            opener_gone()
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
}
