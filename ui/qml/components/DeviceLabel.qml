import QtQuick
import "window_position.js" as WindowPosition

// The device chip of the session card: an icon, a small caption over the
// device in use, and for the microphone ("mic", exactly) a live level meter
// in 31 px of its own. It reports activation through `clicked` and its
// rectangle in window coordinates through `anchor_changed`; everything it
// shows comes from its host and the colour scheme.
Item {
    id: chip

    property string icon
    property string label
    property string value
    property bool muted: false
    property bool level_active: false
    property real level: 0
    property bool focus_request: false
    // The names the caption area's bindings use for the same inputs.
    property alias meter_active: chip.level_active
    property alias meter_level: chip.level
    signal clicked()
    signal anchor_changed(real x, real y, real width, real height)
    signal geometry_changed(real x, real y, real width, real height)

    readonly property bool has_focus: activeFocus
    readonly property bool has_meter: icon === "mic"
    readonly property string accessible_text: label + ": " + value
    // Whole pixels: a layout rounds a width down, which would cut the name.
    readonly property real natural_width: Math.ceil(Math.max(label_metrics.text_width, value_metrics.text_width))
        + 46 + (has_meter ? 31 : 0)
    readonly property real content_width: Math.min(natural_width, 210)
    readonly property real text_width: Math.max(0, width - 46 - (has_meter ? 31 : 0))
    // Window position and width; reading every ancestor's geometry makes a
    // move anywhere above the chip evaluate it again.
    readonly property var anchor: {
        const corner = WindowPosition.of(chip)
        return { "x": corner.x, "y": corner.y, "width": chip.width }
    }
    property var reported_anchor: null
    property bool completed: false

    implicitWidth: content_width
    implicitHeight: 40
    height: 40
    // The pointer does not focus the chip; Tab and `focus_request` do.
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]

    Accessible.role: Accessible.Button
    // Off is said to assistive clients (button_accessibility.h).
    readonly property bool tells_assistive_clients_when_off: true
    Accessible.name: accessible_text
    function accessiblePressAction() {
        if (chip.enabled)
            chip.clicked()
    }

    function report_anchor() {
        if (!completed)
            return
        if (reported_anchor && reported_anchor.x === anchor.x && reported_anchor.y === anchor.y
                && reported_anchor.width === anchor.width)
            return
        reported_anchor = anchor
        anchor_changed(anchor.x, anchor.y, anchor.width, 40)
        geometry_changed(anchor.x, anchor.y, anchor.width, 40)
    }

    onAnchorChanged: report_anchor()
    Component.onCompleted: {
        completed = true
        report_anchor()
    }
    onFocus_requestChanged: {
        if (focus_request && enabled)
            forceActiveFocus()
    }

    LabelMeasure {
        id: label_metrics
        text: chip.label
        font_size: 11
        font_weight: Font.Normal
    }
    LabelMeasure {
        id: value_metrics
        text: chip.value
        font_size: 13
        font_weight: Font.Normal
    }

    Rectangle {
        objectName: "background"
        width: chip.width
        height: 40
        radius: 14
        color: touch_area.containsMouse ? Theme.tint_faint : "transparent"
    }
    Rectangle {
        objectName: "focus_ring"
        visible: chip.has_focus && FocusLook.keyboard
        x: -3
        y: -3
        width: chip.width + 6
        height: 46
        radius: 12
        color: "transparent"
        border.width: 3
        border.color: Theme.accent_border
    }
    InfoIcon {
        objectName: "icon"
        x: 10
        y: 11
        width: 18
        height: 18
        name: chip.icon
    }
    Column {
        x: 36
        y: 5
        width: chip.text_width
        height: 30

        Text {
            objectName: "label_line"
            width: parent.width
            height: 13
            text: chip.label
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: Theme.text_muted
            elide: Text.ElideRight
            // The chip carries it in its name.
            Accessible.ignored: true
        }
        Text {
            objectName: "value_line"
            width: parent.width
            height: 17
            text: chip.value
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: chip.muted ? Theme.text_muted : Theme.text
            elide: Text.ElideRight
            // The chip carries it in its name.
            Accessible.ignored: true
        }
    }
    Loader {
        objectName: "meter_slot"
        active: chip.has_meter
        x: chip.width - 33
        y: 13
        width: 23
        height: 14
        sourceComponent: LevelMeter {
            active: chip.level_active && !chip.muted
            level: chip.level
        }
    }
    MouseArea {
        id: touch_area
        width: chip.width
        height: 40
        hoverEnabled: true
        onClicked: chip.clicked()
    }
    ActivationKeys {
        id: activation_keys
        onActivated: {
            if (chip.enabled)
                chip.clicked()
        }
    }
}
