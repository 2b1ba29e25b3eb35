import QtQuick
import Kelvra.Ui

// The virtual devices page's card: the virtual microphone the meeting app
// records from, then how the meeting's sound reaches the program (captured
// directly on Windows, through a virtual speaker elsewhere). Display only;
// the badge is green only while the devices are there.
OnboardingCard {
    id: step

    required property MainRoot win

    readonly property bool missing: win.virtual_devices_missing
    // Shared by the microphone row and the speaker row.
    readonly property string status_text: win.driver_installing ? Tr.t("安装中", "Installing")
        : win.sound_server_down ? win.sound_server_trouble_status
        : missing ? (win.is_windows ? Tr.t("未配置", "Not configured") : Tr.t("未安装", "Not installed"))
        : (win.is_windows ? Tr.t("已就绪", "Ready") : Tr.t("已安装", "Installed"))

    objectName: "VirtualDevicesStep"

    PermissionStepRow {
        objectName: "virtual_microphone_row"
        width: step.row_width
        // Monospace for a device's name only, never for a phrase.
        monospace_title: !step.win.is_windows || !step.missing
        title: !step.win.is_windows ? "KelvraVirtualMic"
            : step.missing ? Tr.t("虚拟麦克风", "Virtual microphone")
            : step.win.meeting_mic_label
        description: Tr.t("会议软件里的麦克风", "Microphone in meeting apps")
        badge_text: step.status_text
        status_ok: !step.missing && !step.win.sound_server_down
    }
    Loader {
        objectName: "option_slot"
        width: step.row_width
        sourceComponent: step.win.is_windows ? built_in_capture : meeting_speaker
    }

    Component {
        id: built_in_capture
        PermissionStepRow {
            objectName: "BuiltInCaptureOption"
            title: Tr.t("内置会议音频采集", "Built-in meeting audio capture")
            description: Tr.t("选择会议应用或系统声音，无需虚拟扬声器",
                              "Choose the meeting app or system audio; no virtual speaker needed")
            badge_text: Tr.t("已包含", "Included")
            status_ok: true
            show_divider: false
        }
    }
    Component {
        id: meeting_speaker
        PermissionStepRow {
            objectName: "MeetingSpeakerOption"
            monospace_title: true
            title: "KelvraMeetingBus"
            description: Tr.t("会议软件里的扬声器", "Speaker in meeting apps")
            badge_text: step.status_text
            status_ok: !step.missing && !step.win.sound_server_down
            show_divider: false
        }
    }

    // Why the step waits: the sound server is down, or an install failed.
    // The card's last row, below a divider, in line with the rows' titles.
    Item {
        objectName: "install_failure_row"
        width: step.row_width
        height: failure_text.height + 22
        visible: step.win.sound_server_down
                 || (step.missing && !step.win.driver_installing && failure_text.text !== "")

        Rectangle {
            objectName: "divider"
            width: parent.width
            height: 1
            color: Theme.border
        }
        BodyText {
            id: failure_text
            objectName: "install_failure_text"
            x: 46
            y: 11
            width: parent.width - 46 - 16
            text: !step.win.sound_server_down ? RuntimeText.localize_text(step.win.audio_setup_message)
                  : step.win.sound_server_not_responding
                  ? Tr.t("声音服务器无响应。它恢复后 Kelvra 会自动连接虚拟声卡，再继续下一步。",
                         "The sound server is not responding. Once it answers again, Kelvra connects the virtual devices and you can continue.")
                  : Tr.t("声音服务器未运行。它启动后 Kelvra 会自动连接虚拟声卡，再继续下一步。",
                         "The sound server is not running. Once it starts, Kelvra connects the virtual devices and you can continue.")
            textFormat: Text.PlainText
            font.pixelSize: 12
            wrapMode: Text.Wrap
            color: step.win.sound_server_down ? Theme.text_muted : Theme.danger
        }
    }
}
