import QtQuick
import Kelvra.Ui
import "meeting_device_labels.js" as MeetingDeviceLabels

// The meeting app page's two devices to pick in the meeting app, each name
// with a Copy button where the platform offers one. A copy reads the
// window's label at that moment, not the text last drawn.
OnboardingCard {
    id: box

    required property MainRoot win

    readonly property bool windows: win.is_windows
    readonly property string microphone_label: box.windows ? (box.win.ui_english ? "Meeting microphone" : "会议麦克风")
                                                           : Tr.t("麦克风", "Microphone")
    readonly property string speaker_label: box.windows ? (box.win.ui_english ? "Meeting speaker" : "会议扬声器")
                                                        : Tr.t("扬声器", "Speaker")
    // Both names start after the longer label, never before 140 in.
    readonly property real label_width: Math.max(112, Math.ceil(Math.max(microphone_measure.advanceWidth,
                                                                         speaker_measure.advanceWidth)))

    objectName: "AudioFlowDeviceBox"

    TextMetrics {
        id: microphone_measure
        font.pixelSize: 13
        text: box.microphone_label
    }
    TextMetrics {
        id: speaker_measure
        font.pixelSize: 13
        text: box.speaker_label
    }

    AudioFlowCopyField {
        objectName: "meeting_microphone_field"
        width: box.row_width
        label_width: box.label_width
        label: box.microphone_label
        value: box.win.meeting_mic_label
        value_is_name: MeetingDeviceLabels.microphone_is_name(box.win)
        copy_visible: !box.windows
        onCopy_requested: box.win.copy_to_clipboard(box.win.meeting_mic_label)
    }
    AudioFlowCopyField {
        objectName: "meeting_speaker_field"
        width: box.row_width
        label_width: box.label_width
        label: box.speaker_label
        value: box.win.meeting_speaker_label
        value_is_name: MeetingDeviceLabels.speaker_is_name(box.win)
        copy_visible: !box.windows
        divider_visible: false
        onCopy_requested: box.win.copy_to_clipboard(box.win.meeting_speaker_label)
    }
}
