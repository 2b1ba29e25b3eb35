import QtQuick

// One bar of a demo lane's voice meter: while the lane speaks it jumps to a
// fraction of its base height that changes with every demo step, while the
// lane is silent it shrinks to 0.3 and fades; each change animates 280 ms.
Item {
    id: bar

    required property int index
    property real base_height
    property bool active
    property int step
    property real lane_width

    readonly property real level: {
        if (!active)
            return 0.3
        if (step === 0)
            return 1.0
        let v = (3 * step + 7 * index) % 11
        if (v < 0)
            v += 11
        return v * 0.0625 + 0.35
    }
    property real bar_height: base_height * level

    x: (lane_width - 80) / 2 + 7 * index
    y: (48 - bar_height) / 2
    width: 3
    height: bar_height
    opacity: active ? 1.0 : 0.35

    // Qt 6.4's qmllint does not resolve the easing group.
    // qmllint disable
    Behavior on bar_height {
        NumberAnimation {
            duration: 280
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }
    Behavior on opacity {
        NumberAnimation {
            duration: 280
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }
    // qmllint enable

    Rectangle {
        anchors.fill: parent
        color: "#2f6feb"
        radius: 2
    }
}
