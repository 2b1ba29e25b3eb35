import QtQuick
import "layer_focus.js" as LayerFocus

// The program's push button. `variant` picks the look by exact name; any
// other name, "ghost" included, gets the transparent default. A disabled
// button is dimmed and takes no pointer, key, focus or accessibility
// activation; Qt also moves keyboard focus off it when it is disabled.
// With an `icon` the label is an IconLabel filling the button. Two size
// forms: compact (30 high, at least 64 wide, label 13) and `large` (36, 80,
// label 14); hosts size the button, the label never widens it. A
// `soft_disabled` button, when disabled, stays opaque with a faint fill and
// a muted label instead of being dimmed.
Item {
    id: button

    property string text
    property string variant
    property string icon
    property string accessible_label
    property bool disabled: false
    property bool large: false
    // The label starts 10 from the left edge, left-aligned.
    property bool align_start: false
    property bool show_chevron: false
    // Room kept free at the label's right end (for a chevron).
    property real label_end_inset: 0
    property real label_font_size: large ? 14 : 13
    property bool soft_disabled: false
    property real radius: 8
    property int label_font_weight: Font.Medium
    property real icon_label_padding: 12
    // A dialog that handles some keys before its buttons do (Escape, Tab)
    // gives its key handler here.
    property Item key_capture: null
    // A handler that walks Tab itself says so (`walks_tab`): the window's
    // LayerStack then leaves the key to it.
    readonly property bool takes_tab: LayerFocus.walks_tab(key_capture)
    readonly property bool focused: activeFocus
    signal clicked()

    readonly property bool hovered: touch_area.containsMouse
    readonly property bool pressed: touch_area.pressed
    readonly property bool soft_look: soft_disabled && !enabled
    readonly property color label_color: soft_look ? Theme.text_muted
        : variant === "primary" ? Theme.on_accent
        : variant === "danger" || variant === "dark" ? Theme.background
        : variant === "danger-ghost" ? Theme.danger
        : variant === "link" ? Theme.accent
        : Theme.text
    readonly property color fill_color: {
        if (soft_look)
            return Theme.tint_faint
        const idle = !enabled || !(hovered || pressed)
        switch (variant) {
        case "primary":
            return idle ? Theme.accent : pressed ? Theme.accent_strong : Theme.accent_medium
        case "dark":
            return !enabled || !hovered ? Theme.text : Theme.text_secondary
        case "danger":
            return !enabled || !hovered ? Theme.danger : Theme.danger_strong
        case "secondary":
            return !enabled || !hovered ? Theme.surface : Theme.field_fill
        case "link":
            return !enabled || !hovered ? "transparent" : Theme.accent_soft
        default:
            return idle ? "transparent" : pressed ? Theme.tint_light : Theme.tint_faint
        }
    }

    enabled: !disabled
    opacity: enabled || soft_disabled ? 1 : 0.45
    implicitWidth: icon !== "" && slot.item ? (slot.item as IconLabel).implicitWidth : large ? 80 : 64
    implicitHeight: large ? 36 : 30
    // The pointer does not focus the button; Tab does.
    activeFocusOnTab: true
    Keys.forwardTo: key_capture ? [key_capture, activation_keys] : [activation_keys]

    Accessible.role: Accessible.Button
    // The window's own node tells assistive clients when the button is off
    // (button_accessibility.h): Qt's says nothing of it.
    readonly property bool tells_assistive_clients_when_off: true
    Accessible.name: accessible_label !== "" ? accessible_label : text
    // The accessibility press. Qt calls a function of this name; a handler
    // on Accessible.pressAction would list the press action twice.
    function accessiblePressAction() {
        if (button.enabled)
            button.clicked()
    }

    // Qt 6.4 has no blur without extra modules: the shadow is the offset
    // rounded shape alone, and only "primary" casts one.
    Rectangle {
        objectName: "shadow"
        y: 2
        width: button.width
        height: button.height
        radius: button.radius
        color: button.variant === "primary" && !button.soft_look ? Theme.shadow : "transparent"
    }
    Rectangle {
        objectName: "body"
        anchors.fill: parent
        radius: button.radius
        color: button.fill_color
        border.width: button.variant === "secondary" ? 1 : 0
        border.color: Theme.border
    }
    Rectangle {
        objectName: "focus_ring"
        visible: button.focused && FocusLook.keyboard
        x: -3
        y: -3
        width: button.width + 6
        height: button.height + 6
        radius: 12
        color: "transparent"
        border.width: 3
        border.color: Theme.accent_border
    }
    Text {
        id: label
        objectName: "label"
        visible: button.icon === ""
        x: button.align_start ? 10 : 0
        y: (button.height - height) / 2
        width: button.width - x - button.label_end_inset
        height: implicitHeight
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: button.label_font_size
        font.weight: button.label_font_weight
        color: button.label_color
        horizontalAlignment: button.align_start ? Text.AlignLeft : Text.AlignHCenter
        elide: Text.ElideRight
        // The button carries the name.
        Accessible.ignored: true
    }
    Loader {
        id: slot
        objectName: "icon_label_slot"
        active: button.icon !== ""
        anchors.fill: parent
        sourceComponent: IconLabel {
            icon: button.icon
            text: button.text
            color: button.label_color
            font_size: button.label_font_size
            font_weight: button.label_font_weight
            padding: button.icon_label_padding
            text_height: button.height
            text_accessible: false
        }
    }
    Loader {
        objectName: "chevron_slot"
        active: button.show_chevron
        x: button.width - 23
        y: (button.height - 6) / 2
        width: 10
        height: 6
        sourceComponent: ChevronDown {}
    }
    MouseArea {
        id: touch_area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
    ActivationKeys {
        id: activation_keys
        onActivated: {
            if (button.enabled)
                button.clicked()
        }
    }
}
