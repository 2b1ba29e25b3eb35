import QtQuick
import QtQuick.Layouts
import Kelvra.Ui
import "main_page.js" as MainPage

// The setup card's last fixed row: whether the virtual devices carry the
// translation into the meeting (on the venue page: which language goes
// into which), with the install link while they are missing. Without a
// sound server nothing can be installed: the row says so instead.
PanelCardRow {
    id: row

    required property MainRoot win

    readonly property bool venue_page: win.active_page === MainPage.venue
    readonly property bool server_down: !venue_page && win.sound_server_down

    icon: "card"
    label: venue_page ? Tr.t("口译方向", "Direction") : Tr.t("虚拟声卡", "Virtual devices")

    Text {
        objectName: "devices_value"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: 0
        Layout.preferredWidth: implicitWidth
        text: {
            if (row.venue_page)
                return row.win.source_language_label + " → " + row.win.target_language_label
            if (row.server_down)
                return row.win.sound_server_trouble_text
            if (row.win.is_windows)
                return row.win.virtual_devices_missing
                    ? Tr.t("内置音频组件尚未安装", "Bundled audio component is not installed")
                    : LinuxWording.t("双向 Windows 音频路由已就绪", "Two-way Windows audio routes ready")
            return row.win.virtual_devices_missing
                ? Tr.t("未安装，会议里无法听到译声", "Not installed; the meeting can't hear translations")
                : "KelvraVirtualMic · KelvraMeetingBus"
        }
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: !row.venue_page && (row.win.virtual_devices_missing || row.server_down) ? Theme.text_muted : Theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Loader {
        objectName: "install_slot"
        active: !row.venue_page && row.win.virtual_devices_missing && !row.server_down
        visible: active
        Layout.fillHeight: true
        Layout.minimumWidth: 62
        Layout.maximumWidth: 62
        Layout.preferredWidth: 62
        sourceComponent: InstallButton {
            win: row.win
        }
        // The devices came while the button had the keys (it got them back
        // from the install): the start they were wanted for takes them.
        onActiveChanged: {
            if (!active && activeFocus)
                row.win.focus_start_button()
        }
    }
    StatusCell {
        objectName: "devices_status"
        ok: row.venue_page ? row.win.venue_language_voice_valid : !row.win.virtual_devices_missing && !row.server_down
    }
}
