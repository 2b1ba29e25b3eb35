import QtQuick

// A window dialog's frame: the scrim over the whole window and a card
// centred on it, which holds the dialog's content. A card larger than the
// window stays centred and is cut by its edges. Neither the scrim nor the
// card take the pointer; only what the content puts on them does.
Item {
    id: modal

    property real card_width
    property real card_height
    property bool bordered: false
    default property alias content: card.data

    anchors.fill: parent

    Rectangle {
        objectName: "scrim"
        anchors.fill: parent
        color: Theme.scrim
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
    }
}
