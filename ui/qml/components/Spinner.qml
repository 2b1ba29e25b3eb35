import QtQuick
import QtQuick.Shapes

// Busy indicator: a circular track and a quarter arc turning once every
// 800 ms while it is shown; a hidden one costs no frames.
Item {
    id: spinner

    property bool small: false
    property color color: Theme.text
    readonly property real stroke_width: small ? 1.5 : 2

    width: small ? 12 : 18
    height: width

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: spinner.stroke_width
        border.color: Theme.border
    }

    Item {
        objectName: "rotor"
        anchors.fill: parent

        NumberAnimation on rotation {
            from: 0
            to: 360
            duration: 800
            loops: Animation.Infinite
            running: spinner.visible
        }

        IconPath {
            anchors.fill: parent
            view_width: 18
            view_height: 18
            path: "M 3 3 C 3.628 2.602 5.77 1.117 6.77 0.61 C 7.77 0.103 8.257 -0.04 9 -0.04 "
                + "C 9.743 -0.04 10.23 0.103 11.23 0.61 C 12.23 1.117 14.372 2.602 15 3"
            stroke_color: spinner.color
            stroke_width: spinner.stroke_width
            cap_style: ShapePath.RoundCap
        }
    }
}
