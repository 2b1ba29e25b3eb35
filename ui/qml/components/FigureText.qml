import QtQuick

// One line of plain text whose last number changes often while its words
// stay (the seconds of translated speech waiting, written every 100 ms): the
// words before and after the number are laid out once, and only the number
// is shaped again when it changes. A screen reader reads it as one text.
Item {
    id: line

    property string text
    property int pixel_size: 12
    property color color: "black"

    // [before, number, after]; a text without a number is all before.
    readonly property var parts: {
        const match = /^([\s\S]*?)(\d+(?:\.\d+)?)(\D*)$/.exec(text)
        return match ? [match[1], match[2], match[3]] : [text, "", ""]
    }

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: text === ""

    component Span: Text {
        required property int index

        height: line.height
        text: line.parts[index]
        textFormat: Text.PlainText
        font.pixelSize: line.pixel_size
        color: line.color
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }

    Row {
        id: row
        height: line.height

        Span {
            objectName: "before"
            index: 0
        }
        Span {
            objectName: "number"
            index: 1
        }
        Span {
            objectName: "after"
            index: 2
        }
    }
}
