import QtQuick
import Kelvra.Ui
import "meeting_device_labels.js" as MeetingDeviceLabels

// The meeting app page: where each voice goes, as two rows of device boxes
// under their captions (the meeting app's own device stands out), then the
// two devices to pick in the meeting app.
Column {
    id: step

    required property MainRoot win

    // The chosen microphone, or a plain "your microphone" while the first
    // (system) entry or none is chosen; a row that is not there is empty.
    readonly property string microphone_label: win.microphone_index > 0
        ? text_at(win.microphone_rows, win.microphone_index)
        : Tr.t("你的麦克风", "Your microphone")
    readonly property string output_label: text_at(win.output_devices, win.output_index)

    objectName: "MeetingAppStep"

    function text_at(rows, index) {
        const text = rows ? rows[index] : undefined
        return typeof text === "string" ? text : ""
    }

    component Caption: BodyText {
        width: step.width
        height: 18
        font.pixelSize: 12
        line_height: 18
        color: Theme.text_muted
    }
    component Gap: Item {
        width: step.width
    }

    Caption {
        objectName: "speak_caption"
        text: Tr.t("你说的话", "What you say")
    }
    Gap {
        height: 8
    }
    BrandPanel {
        objectName: "speak_flow"
        width: step.width
        left_title: step.microphone_label
        left_subtitle: Tr.t("你的声音", "Your voice")
        right_title: step.win.meeting_mic_label
        right_subtitle: Tr.t("会议里的麦克风", "Meeting microphone")
        right_emphasized: MeetingDeviceLabels.microphone_is_name(step.win)
    }
    Gap {
        height: 18
    }
    Caption {
        objectName: "listen_caption"
        text: Tr.t("对方的话", "What they say")
    }
    Gap {
        height: 8
    }
    BrandPanel {
        objectName: "listen_flow"
        width: step.width
        left_title: step.win.meeting_speaker_label
        left_subtitle: Tr.t("会议里的扬声器", "Meeting speaker")
        left_emphasized: MeetingDeviceLabels.speaker_is_name(step.win)
        right_title: step.output_label
        right_subtitle: Tr.t("你听到译声", "You hear the translation")
    }
    Gap {
        height: 24
    }
    AudioFlowDeviceBox {
        width: step.width
        win: step.win
    }
}
