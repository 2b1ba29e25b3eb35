import QtQuick
import Kelvra.Ui

// The on/off switch of the monitor panel. A user toggle flips `checked`
// and reports the new state; the owner then shows what the program
// actually applied. Qt 6.4 has no switch role: it is a checkable button.
Item {
    id: toggle

    property bool checked: false
    property string accessible_label
    readonly property bool focused: activeFocus
    readonly property real knob_x: checked ? 17 : 3
    signal toggled(bool on)

    implicitWidth: 36
    implicitHeight: 22
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]

    Accessible.role: Accessible.Button
    Accessible.name: accessible_label
    Accessible.checkable: true
    Accessible.checked: checked
    // The accessibility press and toggle (see AppButton).
    function accessiblePressAction() {
        flip()
    }
    function accessibleToggleAction() {
        flip()
    }

    function flip() {
        checked = !checked
        toggled(checked)
    }

    Rectangle {
        objectName: "track"
        width: 36
        height: 22
        radius: 11
        color: toggle.checked ? Theme.text : Theme.tint_light
    }
    Rectangle {
        objectName: "focus_ring"
        visible: toggle.focused && FocusLook.keyboard
        x: -3
        y: -3
        width: 42
        height: 28
        radius: 14
        color: "transparent"
        border.width: 3
        border.color: Theme.accent_border
    }
    Rectangle {
        objectName: "knob"
        x: toggle.knob_x
        y: 3
        width: 16
        height: 16
        radius: 8
        color: toggle.checked ? Theme.background : Theme.surface
        Behavior on x {
            // Linear, once.
            NumberAnimation {
                duration: Theme.duration_fast
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: toggle.flip()
    }
    ActivationKeys {
        id: activation_keys
        onActivated: toggle.flip()
    }
}
