import QtQuick

// One text of the price row's figures line, at its natural width and
// centred in the row's height: values in the strong colour, labels and
// separators muted.
Text {
    property bool strong: false

    height: 51
    textFormat: Text.PlainText
    font.pixelSize: 14
    color: strong ? Theme.text : Theme.text_muted
    verticalAlignment: Text.AlignVCenter
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: text === ""
}
