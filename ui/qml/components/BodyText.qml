import QtQuick

// The text of nearly every line in the window: lines 1.5 times the font
// size apart in any font unless the host sets `line_height`, never shorter
// than one line, and an optional blinking caret after the text while it is
// still arriving.
Text {
    id: body

    property bool show_caret: false
    property real line_height: font.pixelSize * 1.5
    // Qt sets each line's glyphs at the top of its fixed height: half of
    // the rest moves a box's text to the middle of its lines.
    readonly property real half_leading: Math.max(0, (line_height - metrics.implicitHeight) / 2)

    // Foreground of the toolkit's light style; hosts set their colour.
    color: "#e6000000"
    textFormat: Text.PlainText
    lineHeightMode: Text.FixedHeight
    lineHeight: line_height
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // A screen reader skips a line that shows nothing.
    Accessible.ignored: !visible || text === ""

    // The font's natural line; its holder has no size, so it never shows.
    Item {
        width: 0
        height: 0
        clip: true

        Text {
            id: metrics
            objectName: "metrics"
            x: (body.width - width) / 2
            y: (body.height - height) / 2
            text: "Mg"
            textFormat: Text.PlainText
            font.pixelSize: body.font.pixelSize
            font.weight: body.font.weight
            font.family: body.font.family
            Accessible.ignored: true
        }
    }

    Loader {
        objectName: "caret"
        active: body.show_caret
        x: body.implicitWidth + 3
        y: (body.height - body.font.pixelSize) / 2 + 2
        width: 2
        height: body.font.pixelSize
        sourceComponent: Rectangle {
            color: Theme.text_muted
            // Visible for the first half of each second.
            SequentialAnimation on opacity {
                loops: Animation.Infinite
                PropertyAction { value: 1 }
                PauseAnimation { duration: 500 }
                PropertyAction { value: 0 }
                PauseAnimation { duration: 500 }
            }
        }
    }
}
