import QtQuick

// One speaker lane of the sign-in demo: the speaker's name, twelve level
// bars that pulse while that speaker talks, and the translation direction
// between two hairlines.
Item {
    id: lane

    property bool active: false
    property string label
    property int step: 0
    property bool partner: false
    readonly property var bar_heights: partner ? [8, 20, 12, 28, 36, 24, 40, 32, 16, 24, 12, 8]
                                               : [8, 16, 24, 16, 32, 40, 28, 36, 20, 28, 16, 8]

    height: 99.4

    BrandText {
        objectName: "title"
        width: lane.width
        height: 22.4
        font_size: 14
        text: lane.label
        horizontalAlignment: Text.AlignHCenter
    }
    Item {
        objectName: "meter"
        y: 30.4
        width: lane.width
        height: 48

        // One bar per entry that stays when the pattern changes, so a
        // switch of side animates to the new heights.
        Repeater {
            model: 12
            delegate: DemoLevelBar {
                base_height: lane.bar_heights[index]
                active: lane.active
                step: lane.step
                lane_width: lane.width
            }
        }
    }
    Rectangle {
        y: 92.9
        width: (lane.width - 68) / 2
        height: 1
        color: "#c7d8f6"
    }
    BrandText {
        objectName: "direction"
        y: 86.4
        width: lane.width
        height: 13
        font_family: "monospace"
        font_size: 11
        line_height: 13
        color: "#536174"
        horizontalAlignment: Text.AlignHCenter
        text: lane.partner ? "EN → ZH" : "ZH → EN"
    }
    Rectangle {
        x: (lane.width + 68) / 2
        y: 92.9
        width: (lane.width - 68) / 2
        height: 1
        color: "#c7d8f6"
    }
}
