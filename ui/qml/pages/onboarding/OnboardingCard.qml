import QtQuick

// The first-run wizard's bordered card: rows stacked without gaps inside a
// 1 px border, the card as tall as its rows. Rows fill the card's width
// less the border.
Rectangle {
    id: card

    default property alias rows: stack.data
    readonly property real row_width: width - 2

    implicitHeight: stack.implicitHeight + 2
    color: Theme.surface
    border.width: 1
    border.color: Theme.border
    radius: 12
    clip: true

    Column {
        id: stack
        x: 1
        y: 1
        width: card.row_width
    }
}
