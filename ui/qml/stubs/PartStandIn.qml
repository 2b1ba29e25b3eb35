import QtQuick

// What a piece of a page shows until it is built: its box, outlined, with
// the piece's name. Screen readers skip it.
Rectangle {
    property string label

    color: Theme.background
    border.width: 1
    border.color: Theme.border

    Text {
        anchors.centerIn: parent
        text: parent.label
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.text_faint
        Accessible.ignored: true
    }
}
