import QtQuick

// The sign-in page's text in the product's own type: lines `line_height`
// apart (1.6 times the size unless the placement fixes it), never smaller
// than one line of "Mg" in its font, even when empty. Placements that set
// `width` or `height` replace the preferred size.
Text {
    id: brand

    property real font_size: 16
    property string font_family: "ZEV Odirodo Vuzeror"
    property bool strong: false
    property real line_height: font_size * 1.6
    property real letter_spacing: 0
    // One line of "Mg" at this size and weight with the font's own spacing.
    readonly property real natural_line_height: probe.implicitHeight
    readonly property real preferred_width: Math.max(implicitWidth, probe.implicitWidth)
    readonly property real preferred_height: text === "" ? probe.implicitHeight
                                                         : Math.max(implicitHeight, probe.implicitHeight)

    width: preferred_width
    height: preferred_height
    color: "#161b22"
    textFormat: Text.PlainText
    font.family: font_family
    font.pixelSize: font_size
    font.weight: strong ? Font.Medium : Font.Normal
    font.letterSpacing: letter_spacing
    lineHeightMode: Text.FixedHeight
    lineHeight: line_height
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: !visible || text === ""

    // Measured only: its holder has no size, so it never shows.
    Item {
        width: 0
        height: 0
        clip: true

        Text {
            id: probe
            objectName: "probe"
            x: (brand.width - width) / 2
            y: (brand.height - height) / 2
            text: "Mg"
            textFormat: Text.PlainText
            font.family: brand.font_family
            font.pixelSize: brand.font_size
            font.weight: brand.font.weight
            Accessible.ignored: true
        }
    }
}
