import QtQuick
import QtQuick.Shapes
import "svg_path.js" as SvgPath

// One glyph: SVG path data in a view box, fitted to this item's box with the
// stroke kept in screen pixels. Every stroke attribute is set here because
// Shapes' defaults (square caps, bevel joins, white fill) are not the icons'.
Shape {
    id: icon

    property string path
    property real view_width: 24
    property real view_height: 24
    property color stroke_color: "transparent"
    property real stroke_width: 1.7
    property color fill_color: "transparent"
    property int cap_style: ShapePath.FlatCap
    property int join_style: ShapePath.MiterJoin

    antialiasing: true
    // The software renderer draws shapes past an ancestor's clip, so an icon
    // scrolled out of a list would show over the line below it. Drawn into
    // a texture the icon is clipped like any image, but only at a scale of
    // 1: above it Qt 6.4's software layer loses the shape altogether (the
    // sign-in logo's tile showed empty at 2). There an image of the same
    // path stands in, drawn at the screen's pixels.
    readonly property bool clipped_in_software: GraphicsInfo.api === GraphicsInfo.Software && inside_clip(parent)
    readonly property bool drawn_as_image: clipped_in_software && Screen.devicePixelRatio !== 1
    layer.enabled: clipped_in_software && Screen.devicePixelRatio === 1
    layer.smooth: true

    readonly property string scaled_path: SvgPath.scaled(icon.path, icon.width / icon.view_width,
                                                         icon.height / icon.view_height)

    function cap_name(style) {
        return style === ShapePath.RoundCap ? "round" : style === ShapePath.SquareCap ? "square" : "butt"
    }

    function join_name(style) {
        return style === ShapePath.RoundJoin ? "round" : style === ShapePath.BevelJoin ? "bevel" : "miter"
    }

    function inside_clip(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent) {
            if (ancestor.clip)
                return true
        }
        return false
    }

    ShapePath {
        strokeColor: icon.stroke_color
        strokeWidth: icon.stroke_width
        strokeStyle: ShapePath.SolidLine
        fillColor: icon.fill_color
        fillRule: ShapePath.WindingFill
        capStyle: icon.cap_style
        joinStyle: icon.join_style
        miterLimit: 4

        PathSvg {
            path: icon.drawn_as_image ? "" : icon.scaled_path
        }
    }

    Image {
        anchors.fill: parent
        visible: icon.drawn_as_image
        // Rendered at the screen's pixels: the image then shows one to one.
        source: icon.drawn_as_image && icon.width > 0 && icon.height > 0
                ? SvgPath.image_source(icon.scaled_path, icon.width, icon.height, Screen.devicePixelRatio,
                                       icon.stroke_color, icon.stroke_width, icon.fill_color,
                                       icon.cap_name(icon.cap_style), icon.join_name(icon.join_style))
                : ""
        smooth: true
        Accessible.ignored: true
    }
}
