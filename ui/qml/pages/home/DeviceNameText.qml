import QtQuick
import QtQuick.Layouts

// A device name in a card row's value cell: one monospace line, elided,
// taking the row's leftover width. A phrase in its place (`name` false) is
// set in the window's own font.
Text {
    property bool name: true

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.minimumWidth: 0
    Layout.preferredWidth: implicitWidth
    textFormat: Text.PlainText
    font.family: name ? "monospace" : plain_font.font.family
    font.pixelSize: 13
    color: Theme.text
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: text === ""

    FontMetrics {
        id: plain_font
    }
}
