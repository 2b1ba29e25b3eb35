import QtQuick
import QtQuick.Shapes

// The product mark, drawn from its vector form at any size: a dark rounded
// square, the transcript bubble with two lines of text, and the translated
// voice bubble in front with an outline under its fill and a level meter.
Item {
    id: logo

    // Drawing units of the mark's 1024 × 1024 box to item pixels.
    readonly property real unit: width / 1024

    implicitWidth: 24
    implicitHeight: 24
    Accessible.role: Accessible.Graphic

    component Glyph: IconPath {
        width: logo.width
        height: logo.height
        view_width: 1024
        view_height: 1024
    }

    // A bar with fully rounded ends, `x`, `y`, `w`, `h` in drawing units.
    function bar(x, y, w, h) {
        const r = Math.min(w, h) / 2
        if (w >= h)
            return `M ${x + r} ${y} L ${x + w - r} ${y} A ${r} ${r} 0 0 1 ${x + w - r} ${y + h} `
                + `L ${x + r} ${y + h} A ${r} ${r} 0 0 1 ${x + r} ${y} Z `
        return `M ${x} ${y + r} A ${r} ${r} 0 0 1 ${x + w} ${y + r} L ${x + w} ${y + h - r} `
            + `A ${r} ${r} 0 0 1 ${x} ${y + h - r} Z `
    }

    Rectangle {
        objectName: "tile"
        x: 100 * logo.unit
        y: 100 * logo.unit
        width: 824 * logo.unit
        height: 824 * logo.unit
        radius: 185 * logo.unit
        gradient: Gradient {
            GradientStop { position: 0; color: "#262626" }
            GradientStop { position: 1; color: "#111111" }
        }
    }
    Glyph {
        objectName: "transcript_bubble"
        fill_color: "#fafafa"
        path: "M 300 280 L 600 280 A 90 90 0 0 1 690 370 L 690 520 A 90 90 0 0 1 600 610 L 400 610 "
            + "L 292 694 L 312 610 L 300 610 A 90 90 0 0 1 210 520 L 210 370 A 90 90 0 0 1 300 280 Z"
    }
    Glyph {
        objectName: "transcript_lines"
        fill_color: "#111111"
        path: logo.bar(286, 366, 300, 42) + logo.bar(286, 444, 84, 42)
    }
    // The outline is painted first, so the fill covers its inner half.
    Glyph {
        objectName: "voice_bubble_outline"
        stroke_color: "#1b1b1b"
        stroke_width: 30 * logo.unit
        join_style: ShapePath.RoundJoin
        path: voice_bubble.path
    }
    Glyph {
        id: voice_bubble
        objectName: "voice_bubble"
        fill_color: "#2f6feb"
        path: "M 490 470 L 724 470 A 90 90 0 0 1 814 560 L 814 670 A 90 90 0 0 1 724 760 L 712 760 "
            + "L 738 846 L 626 760 L 490 760 A 90 90 0 0 1 400 670 L 400 560 A 90 90 0 0 1 490 470 Z"
    }
    Glyph {
        objectName: "level_bars"
        fill_color: "#ffffff"
        path: logo.bar(500, 580, 36, 70) + logo.bar(566, 540, 36, 150) + logo.bar(632, 560, 36, 110)
            + logo.bar(698, 585, 36, 60)
    }
}
