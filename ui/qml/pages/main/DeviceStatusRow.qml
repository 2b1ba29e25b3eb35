import QtQuick
import "settings_page.js" as SettingsPage

// Whether the virtual audio devices are in place, or that the sound server
// they live on is not running or not answering: a dot and a line of text; a click opens the
// audio devices page of the settings. Pointer only: it takes no focus and
// shows no hover.
Item {
    id: row

    required property MainRoot win

    readonly property bool devices_missing: win.virtual_devices_missing || win.sound_server_down
    readonly property string status_text: win.sound_server_down
        ? win.sound_server_trouble_text
        : win.is_windows
        ? (win.virtual_devices_missing ? LinuxWording.t("Windows 音频路由未配置", "Windows audio routes not configured")
                                       : LinuxWording.t("Windows 音频路由已就绪", "Windows audio routes ready"))
        : (win.virtual_devices_missing ? Tr.t("虚拟声卡未安装", "Virtual devices missing")
                                       : Tr.t("虚拟声卡已就绪", "Virtual devices ready"))

    Rectangle {
        objectName: "status_dot"
        x: 10
        y: 14.5
        width: 7
        height: 7
        radius: 4
        color: row.devices_missing ? Theme.warning : Theme.success
    }
    Text {
        objectName: "status_text"
        x: 25
        width: row.width - 25
        height: row.height
        text: row.status_text
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        // A wording wider than the row ends in an ellipsis rather than under
        // the page area; the node keeps the whole text.
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    MouseArea {
        objectName: "status_touch_area"
        anchors.fill: parent
        onClicked: {
            row.win.settings_page = SettingsPage.audio_devices
            row.win.settings_open = true
        }
    }
}
