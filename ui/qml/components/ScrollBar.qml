import QtQuick

// The window's vertical scroll bar: arrow cells at both ends, a draggable
// thumb, page jumps on the track and wheel scrolling. `value` runs from
// -maximum (the end) to 0 (the top); every change the bar makes is clamped
// into that range and followed by `scrolled`.
Item {
    id: bar

    property real maximum: 0
    property real visible_size: 0
    property real value: 0
    // Rounds the right-hand corners, where the bar meets a card's rounded
    // edge; the left-hand ones stay square.
    property real end_radius: 0
    signal scrolled()

    readonly property real track_height: Math.max(0, height - 30)
    readonly property real thumb_length: Math.min(track_height,
        Math.max(18, track_height * visible_size / Math.max(1, visible_size + maximum)))
    readonly property real thumb_position: Math.min(1, Math.max(0, -value / Math.max(1, maximum)))
        * (track_height - thumb_length)
    readonly property bool dragging: track_area.dragging

    x: parent ? parent.width - width : 0
    width: 15
    height: parent ? parent.height : 0

    function scroll_to(candidate) {
        value = Math.min(0, Math.max(candidate, -maximum))
        scrolled()
    }

    component ArrowCell: MouseArea {
        property string glyph
        width: 15
        height: 15
        hoverEnabled: true
        IconPath {
            x: 3.5
            y: 4
            width: 8
            height: 6
            view_width: 8
            view_height: 6
            path: parent.glyph
            stroke_width: 0
            fill_color: parent.containsMouse ? Theme.icon : Theme.text_faint
        }
    }

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: bar.end_radius
        color: Theme.surface_alt
    }
    Rectangle {
        visible: bar.end_radius > 0
        width: Math.min(bar.end_radius, bar.width)
        height: bar.height
        color: Theme.surface_alt
    }

    ArrowCell {
        objectName: "up_arrow"
        y: 0
        glyph: "M 0 6 L 4 0 L 8 6 Z"
        enabled: bar.value < 0
        onClicked: bar.scroll_to(bar.value + 40)
    }
    ArrowCell {
        objectName: "down_arrow"
        y: bar.height - 15
        glyph: "M 0 0 L 4 6 L 8 0 Z"
        enabled: bar.value > -bar.maximum
        onClicked: bar.scroll_to(bar.value - 40)
    }

    Item {
        objectName: "track"
        y: 15
        width: 15
        height: bar.track_height

        Rectangle {
            objectName: "thumb"
            x: 3.5
            y: bar.thumb_position
            width: 8
            height: bar.thumb_length
            radius: 4
            color: track_area.over_thumb || bar.dragging ? Theme.icon : Theme.text_faint
        }

        MouseArea {
            id: track_area

            property bool dragging: false
            property real value_at_press: 0
            property real y_at_press: 0
            property real maximum_at_press: 0
            readonly property bool over_thumb: containsMouse && mouseY >= bar.thumb_position
                && mouseY <= bar.thumb_position + bar.thumb_length

            anchors.fill: parent
            hoverEnabled: true

            function record(y) {
                value_at_press = bar.value
                y_at_press = y
                maximum_at_press = bar.maximum
            }

            onPressed: mouse => {
                dragging = mouse.y >= bar.thumb_position && mouse.y <= bar.thumb_position + bar.thumb_length
                record(mouse.y)
                if (dragging)
                    return
                const page = 0.875 * bar.visible_size
                bar.scroll_to(mouse.y < bar.thumb_position ? bar.value + page : bar.value - page)
            }
            onPositionChanged: mouse => {
                if (!pressed || !dragging)
                    return
                // The content changed size mid-drag: go on from here.
                if (Math.abs(bar.maximum - maximum_at_press) >= 0.000001)
                    record(mouse.y)
                bar.scroll_to(value_at_press - bar.maximum * (mouse.y - y_at_press)
                              / Math.max(1, bar.track_height - bar.thumb_length))
            }
            onReleased: dragging = false
            onCanceled: dragging = false
            onWheel: wheel => {
                // A notch (120) moves as far as an arrow click.
                const delta = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 3
                if (Math.abs(delta) < 0.000001) {
                    wheel.accepted = false
                    return
                }
                bar.scroll_to(bar.value + delta)
            }
        }
    }
}
