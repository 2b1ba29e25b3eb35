import QtQuick

// The five-bar input level meter, 23 x 14. Bars stand on the bottom edge,
// rest at 4 px in a faint grey while inactive, and grow with the level
// (clamped to 0..1) in green while active; height and colour ease over
// 90 ms from wherever they are, and a new meter rises from rest.
Item {
    id: meter

    property bool active: false
    property real level: 0
    readonly property var weights: [6, 10, 8, 10, 6]
    // NaN counts as silence.
    readonly property real clamped_level: level > 0 ? Math.min(level, 1) : 0
    property bool started: false
    readonly property bool live: started && active

    width: 23
    height: 14
    Accessible.ignored: true

    component LevelMeterBar: Rectangle {
        required property int index
        required property real modelData
        readonly property real target_height: meter.live ? 4 + modelData * meter.clamped_level : 4
        readonly property color target_color: meter.live ? Theme.success : Theme.tint_medium

        x: index * 5
        y: 14 - height
        width: 3
        height: target_height
        radius: 2
        color: target_color

        Behavior on height {
            NumberAnimation { duration: 90 }
        }
        Behavior on color {
            ColorAnimation { duration: 90 }
        }
    }

    Component.onCompleted: started = true

    Repeater {
        objectName: "bars"
        model: meter.weights
        delegate: LevelMeterBar {}
    }
}
