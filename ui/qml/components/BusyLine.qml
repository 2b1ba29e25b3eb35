import QtQuick

// A small spinner level with the top of a 14 px muted line saying what
// runs; as high as the line, never below the spinner's 12.
Item {
    property alias text: busy_text.text

    implicitHeight: Math.max(12, busy_text.implicitHeight)
    height: implicitHeight

    Spinner {
        objectName: "spinner"
        small: true
    }
    Text {
        id: busy_text
        objectName: "busy_text"
        x: 20
        height: parent.height
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: Theme.text_muted
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
