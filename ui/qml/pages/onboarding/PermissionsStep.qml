import QtQuick
import Kelvra.Ui

// The permissions page's card: the microphone, with a button to the
// system's microphone settings, and system audio recording.
OnboardingCard {
    id: step

    required property MainRoot win

    objectName: "PermissionsStep"

    PermissionStepRow {
        objectName: "microphone_row"
        width: step.row_width
        icon: "mic"
        title: Tr.t("麦克风", "Microphone")
        description: Tr.t("翻译你自己讲话", "Translates what you say")
        tag_text: Tr.t("必需", "Required")
        action_text: Tr.t("打开麦克风权限设置", "Open microphone settings")
        onActivated: step.win.open_microphone_privacy_settings()
    }
    PermissionStepRow {
        objectName: "system_audio_row"
        width: step.row_width
        icon: "monitor"
        title: Tr.t("系统录音", "System audio recording")
        description: step.win.is_windows
            ? LinuxWording.t("Windows 系统或应用音频使用环回采集，不需要麦克风权限。",
                             "Windows system or per-app audio uses loopback capture and does not require microphone permission.")
            : Tr.t("仅系统声音或按应用采集需要；请在系统设置 → 隐私与安全性 → 仅系统音频录制中检查。",
                   "Only needed for system or per-app capture. Check System Settings → Privacy & Security → System Audio Recording Only.")
        tag_text: step.win.is_windows ? Tr.t("无需授权", "No permission needed") : Tr.t("可选", "Optional")
        show_divider: false
    }
}
