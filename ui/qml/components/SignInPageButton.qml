import QtQuick

// The sign-in page's own button: a rounded frame with one centred row of an
// optional line icon and an optional brand-type label (each present only
// while it has something to show), dimmed to 0.55 when disabled, with a ring
// 7 outside while it has the keyboard. A click moves the keyboard focus to
// it first; Space and Return press it; assistive software presses it
// without moving the focus. A disabled button takes none of these.
Item {
    id: button

    property string text
    property string icon
    property string accessible_label
    property bool disabled: false
    property color fill: "transparent"
    property color hover_fill: "#e7eef9"
    property color border_color: "#7a8799"
    property real border_width: 0
    property real label_size: 14
    property color label_color: "#161b22"
    property bool label_strong: false
    property real spacing: 8
    // The Google button's "G" in front and arrow behind.
    property bool google_marks: false
    readonly property bool hovered: touch_area.containsMouse
    signal clicked()

    enabled: !disabled
    opacity: enabled ? 1 : 0.55
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]

    Accessible.role: Accessible.Button
    // The window's own node tells assistive clients when the button is off
    // (button_accessibility.h): Qt's says nothing of it.
    readonly property bool tells_assistive_clients_when_off: true
    Accessible.name: accessible_label !== "" ? accessible_label : text
    function accessiblePressAction() {
        if (button.enabled)
            button.clicked()
    }

    Rectangle {
        objectName: "frame"
        anchors.fill: parent
        radius: 8
        color: button.hovered && button.enabled ? button.hover_fill : button.fill
        border.width: button.border_width
        border.color: button.border_color
    }
    Row {
        objectName: "content"
        anchors.horizontalCenter: parent.horizontalCenter
        height: button.height
        spacing: button.spacing

        Loader {
            objectName: "google_mark_slot"
            // An absent cell takes no room and no spacing.
            visible: active
            active: button.google_marks
            height: button.height
            sourceComponent: BrandText {
                height: button.height
                font_size: 20
                strong: true
                text: "G"
                verticalAlignment: Text.AlignVCenter
                Accessible.ignored: true
            }
        }
        Loader {
            objectName: "icon_slot"
            visible: active
            active: button.icon !== ""
            width: active ? 20 : 0
            height: button.height
            sourceComponent: Item {
                width: 20
                height: button.height
                LineIcon {
                    y: (button.height - 20) / 2
                    width: 20
                    height: 20
                    name: button.icon
                    color: button.label_color
                }
            }
        }
        Loader {
            objectName: "label_slot"
            visible: active
            active: button.text !== ""
            height: button.height
            sourceComponent: BrandText {
                objectName: "label"
                height: button.height
                font_size: button.label_size
                strong: button.label_strong
                color: button.label_color
                text: button.text
                verticalAlignment: Text.AlignVCenter
                // The button carries the name.
                Accessible.ignored: true
            }
        }
        Loader {
            objectName: "arrow_slot"
            visible: active
            active: button.google_marks
            width: active ? 20 : 0
            height: button.height
            sourceComponent: Item {
                width: 20
                height: button.height
                LineIcon {
                    y: (button.height - 20) / 2
                    width: 20
                    height: 20
                    name: "arrow"
                    color: "#161b22"
                }
            }
        }
    }
    Rectangle {
        objectName: "focus_ring"
        visible: button.activeFocus && FocusLook.keyboard
        x: -7
        y: -7
        width: button.width + 14
        height: button.height + 14
        radius: 12
        color: "transparent"
        border.width: 3
        border.color: "#2f6feb"
    }
    MouseArea {
        id: touch_area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            button.forceActiveFocus()
            button.clicked()
        }
    }
    ActivationKeys {
        id: activation_keys
        onActivated: {
            if (button.enabled)
                button.clicked()
        }
    }
}
