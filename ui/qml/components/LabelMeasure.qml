import QtQuick

// The natural one-line width of a label, measured on a copy that is never
// drawn (its holder has no size), so a control can size itself by its
// label without depending on its own drawn state.
Item {
    property alias text: copy.text
    property alias font_size: copy.font.pixelSize
    property alias font_weight: copy.font.weight
    readonly property alias text_width: copy.implicitWidth

    width: 0
    height: 0
    clip: true

    Text {
        id: copy
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.Medium
        Accessible.ignored: true
    }
}
