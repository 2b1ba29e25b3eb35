import QtQuick

// A muted note led by the alert glyph; a message shorter than the glyph is
// centred on it, a taller one starts at the top.
Item {
    id: note

    property string text
    // The message under the name some hosts use.
    property alias message: note.text

    readonly property real message_height: text === "" ? 0 : message_text.implicitHeight

    implicitHeight: Math.max(message_height, 14)

    InfoIcon {
        objectName: "glyph"
        y: 2
        width: 14
        height: 14
        name: "alert"
    }
    BodyText {
        id: message_text
        objectName: "message"
        x: 22
        y: (note.implicitHeight - note.message_height) / 2
        width: note.width - 22
        height: note.message_height
        text: note.text
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
}
