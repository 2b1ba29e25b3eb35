import QtQuick

// One pill of a SegmentedSwitch: a radio button to assistive technology,
// activated by a click, Space or Return while focused, or the press action.
Item {
    id: option

    property string text
    property bool selected: false
    // The keys are on the host around the switch, which stands for it.
    property bool stands_for_focus: false
    readonly property bool focused: activeFocus
    signal activated()

    height: 30
    // The pointer does not focus the option; Tab does.
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]

    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.focusable: activeFocusOnTab || stands_for_focus
    Accessible.focused: activeFocus || stands_for_focus
    function accessiblePressAction() {
        option.activated()
    }
    function accessibleToggleAction() {
        option.activated()
    }

    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: 7
        color: option.selected ? Theme.surface_raised : "transparent"
        Behavior on color {
            // Linear, the animation's default easing.
            ColorAnimation {
                duration: Theme.duration_fast
            }
        }
    }
    // Only the light scheme outlines the white pill against its track.
    Rectangle {
        objectName: "outline"
        visible: option.selected && !Theme.dark
        x: -1
        y: -1
        width: option.width + 2
        height: 32
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: Theme.border
    }
    Rectangle {
        objectName: "focus_ring"
        visible: option.focused && FocusLook.keyboard
        x: -3
        y: -3
        width: option.width + 6
        height: 36
        radius: 8
        color: "transparent"
        border.width: 3
        border.color: Theme.accent_border
    }
    Text {
        objectName: "label"
        anchors.fill: parent
        text: option.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.Medium
        color: option.selected ? Theme.text : Theme.text_muted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        // The option carries the name.
        Accessible.ignored: true
    }
    MouseArea {
        anchors.fill: parent
        onClicked: option.activated()
    }
    ActivationKeys {
        id: activation_keys
        onActivated: option.activated()
    }
}
