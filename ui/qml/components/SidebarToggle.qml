import QtQuick
import "svg_path.js" as SvgPath

// A 40 × 36 square button of the sidebar's footer: a short text or a sun or
// moon glyph, hover and press tints and a focus ring. Named by `label`, or
// by its text when it has no label. Acts on a click, Space or Return while
// focused, and the accessibility press.
Item {
    id: toggle

    property string text
    property string icon
    property string label
    signal clicked()

    readonly property bool hovered: touch_area.containsMouse
    readonly property bool pressed: touch_area.pressed
    readonly property var glyphs: ({
        "sun": "M 12 8 Q 10.343 8 9.172 9.172 Q 8 10.343 8 12 Q 8 13.657 9.172 14.828 Q 10.343 16 12 16 "
             + "Q 13.657 16 14.828 14.828 Q 16 13.657 16 12 Q 16 10.343 14.828 9.172 Q 13.657 8 12 8 "
             + "M 12 2 L 12 4 M 12 20 L 12 22 M 2 12 L 4 12 M 20 12 L 22 12 M 4.9 4.9 L 6.3 6.3 "
             + "M 17.7 17.7 L 19.1 19.1 M 4.9 19.1 L 6.3 17.7 M 17.7 6.3 L 19.1 4.9",
        "moon": "M 20 14.5 Q 17.747 15.463 15.34 14.998 Q 12.933 14.534 11.2 12.8 Q 9.466 11.067 9.002 8.66 "
              + "Q 8.537 6.253 9.5 4 Q 6.472 5.294 5.232 8.345 Q 3.992 11.395 5.259 14.435 "
              + "Q 6.526 17.474 9.565 18.741 Q 12.605 20.008 15.655 18.768 Q 18.706 17.528 20 14.5 Z"
    })

    implicitWidth: 40
    implicitHeight: 36
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]

    Accessible.role: Accessible.Button
    Accessible.name: label !== "" ? label : text
    function accessiblePressAction() {
        toggle.clicked()
    }

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: 8
        color: toggle.pressed ? Theme.tint_light : toggle.hovered ? Theme.tint_faint : "transparent"
    }
    Rectangle {
        objectName: "focus_ring"
        visible: toggle.activeFocus && FocusLook.keyboard
        x: -3
        y: -3
        width: toggle.width + 6
        height: toggle.height + 6
        radius: 12
        color: "transparent"
        border.width: 3
        border.color: Theme.accent_border
    }
    Text {
        objectName: "text"
        visible: toggle.text !== ""
        y: (toggle.height - height) / 2
        width: toggle.width
        height: implicitHeight
        text: toggle.text
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Medium
        color: Theme.text
        horizontalAlignment: Text.AlignHCenter
        // The button carries the name.
        Accessible.ignored: true
    }
    IconPath {
        objectName: "glyph"
        visible: toggle.icon !== ""
        x: 11
        y: 9
        width: 18
        height: 18
        path: SvgPath.lookup(toggle.glyphs, toggle.icon)
        stroke_color: Theme.text
        // 1.7 units of the 24-unit view box.
        stroke_width: 1.7 * width / 24
    }
    MouseArea {
        id: touch_area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: toggle.clicked()
    }
    ActivationKeys {
        id: activation_keys
        onActivated: toggle.clicked()
    }
}
