import QtQuick
import Kelvra.Ui
import "window_position.js" as WindowPosition
import "main_page.js" as MainPage

// The session card's "Monitor" button: tinted while the translated-voice
// monitor is on, it opens and closes the monitor panel. Its rectangle goes
// to the window, which hangs the panel (and the coach's pointer) from it.
Rectangle {
    id: control

    required property MainRoot win

    // While the root is being torn down `win` may already be gone.
    readonly property bool monitor_on: win ? win.speak_monitor_switch : false
    readonly property int mix_percent: win ? win.speak_monitor_volume_percent : 0
    readonly property bool hovered: touch_area.containsMouse
    readonly property bool focused: activeFocus
    readonly property string status_label: monitor_on
        ? Tr.t("耳返已开启，混入音量 {}%", "Translated monitoring is on, mix volume {}%", [mix_percent])
        : Tr.t("耳返已关闭", "Translated monitoring is off")
    readonly property color ink: monitor_on ? Theme.accent : Theme.text_muted
    readonly property var window_position: WindowPosition.of(control)

    implicitWidth: label.implicitWidth + 44
    implicitHeight: 42
    width: implicitWidth
    height: 42
    radius: 12
    color: monitor_on ? Theme.accent_soft : hovered ? Theme.tint_faint : "transparent"
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]

    Accessible.role: Accessible.Button
    Accessible.name: status_label
    // The accessibility press (see AppButton).
    function accessiblePressAction() {
        activate()
    }

    // Opening the panel closes the window's other popups first; the venue
    // page has no monitor, so a late activation there changes nothing.
    function activate() {
        if (!win || win.active_page === MainPage.venue)
            return
        win.language_picker_open = false
        win.service_menu_open = false
        win.device_picker_open = false
        win.voice_picker_open = false
        win.monitor_panel_open = !win.monitor_panel_open
    }

    function report() {
        if (!win)
            return
        const rect = Qt.rect(window_position.x, window_position.y, width, height)
        win.monitor_anchor = rect
        win.coach_target_monitor = rect
    }
    Component.onCompleted: report()
    onWindow_positionChanged: report()
    onWidthChanged: report()

    Rectangle {
        objectName: "focus_ring"
        visible: control.focused && FocusLook.keyboard
        x: -3
        y: -3
        width: control.width + 6
        height: 48
        radius: 14
        color: "transparent"
        border.width: 3
        border.color: Theme.accent_border
    }
    IconPath {
        objectName: "icon"
        x: 8
        y: 12
        width: 18
        height: 18
        stroke_color: control.ink
        // Headphones: the band, then the right and the left ear cup.
        path: "M 3 18 L 3 12 Q 3 8.2721 5.636 5.636 Q 8.2721 3 12 3 Q 15.7279 3 18.364 5.636 "
            + "Q 21 8.2721 21 12 L 21 18 "
            + "M 21 19 Q 21 19.8284 20.4142 20.4142 Q 19.8284 21 19 21 L 18 21 L 18 15 L 21 15 Z "
            + "M 3 19 Q 3 19.8284 3.5858 20.4142 Q 4.1716 21 5 21 L 6 21 L 6 15 L 3 15 Z"
    }
    Text {
        id: label
        objectName: "label"
        x: 32
        height: 42
        text: Tr.t("耳返", "Monitor")
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Medium
        color: control.ink
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    MouseArea {
        id: touch_area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: control.activate()
    }
    ActivationKeys {
        id: activation_keys
        onActivated: control.activate()
    }
}
