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
    // scrolled out of a page would show over its frame; drawn into a texture
    // the icon is clipped like any image. Only at a scale of 1: above it
    // Qt 6.4's software layer loses the shape altogether (the sign-in
    // logo's tile showed empty at 1.5 and 2), and a whole icon is worth more
    // than its clip.
    layer.enabled: GraphicsInfo.api === GraphicsInfo.Software && Screen.devicePixelRatio === 1 && inside_clip(parent)
    layer.smooth: true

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
            path: SvgPath.scaled(icon.path, icon.width / icon.view_width, icon.height / icon.view_height)
        }
    }
}
