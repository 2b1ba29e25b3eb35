import QtQuick
import QtQuick.Layouts

// A device name in a card row's value cell: one monospace line, elided,
// taking the row's leftover width.
Text {
    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.minimumWidth: 0
    Layout.preferredWidth: implicitWidth
    textFormat: Text.PlainText
    font.family: "monospace"
    font.pixelSize: 13
    color: Theme.text
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: text === ""
}
