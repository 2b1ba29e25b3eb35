import QtQuick
import Kelvra.Ui

// The meeting app page's two devices to pick in the meeting app, each name
// with a Copy button where the platform offers one. A copy reads the
// window's label at that moment, not the text last drawn.
OnboardingCard {
    id: box

    required property MainRoot win

    readonly property bool windows: win.is_windows

    objectName: "AudioFlowDeviceBox"

    AudioFlowCopyField {
        objectName: "meeting_microphone_field"
        width: box.row_width
        label: box.windows ? (box.win.ui_english ? "Meeting microphone" : "会议麦克风")
                           : Tr.t("麦克风", "Microphone")
        value: box.win.meeting_mic_label
        copy_visible: !box.windows
        onCopy_requested: box.win.copy_to_clipboard(box.win.meeting_mic_label)
    }
    AudioFlowCopyField {
        objectName: "meeting_speaker_field"
        width: box.row_width
        label: box.windows ? (box.win.ui_english ? "Meeting speaker" : "会议扬声器")
                           : Tr.t("扬声器", "Speaker")
        value: box.win.meeting_speaker_label
        copy_visible: !box.windows
        divider_visible: false
        onCopy_requested: box.win.copy_to_clipboard(box.win.meeting_speaker_label)
    }
}
