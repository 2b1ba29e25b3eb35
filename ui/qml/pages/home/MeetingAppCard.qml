import QtQuick
import QtQuick.Layouts
import Kelvra.Ui
import "main_page.js" as MainPage
import "meeting_device_labels.js" as MeetingDeviceLabels

// The home panel's second card: the two devices to pick in the meeting
// application (on the venue page the capture device and the playback
// speaker), and on the meeting page, unless the Hi-Fi Cable meeting bus is
// in use, where the other side's audio comes from.
Rectangle {
    id: card

    required property MainRoot win

    readonly property bool venue_page: win.active_page === MainPage.venue
    readonly property bool incoming_shown: win.hifi_route_incomplete
    // Without a sound server no device can be named.
    readonly property string server_down_text: win.sound_server_down ? win.sound_server_trouble_text : ""

    implicitHeight: incoming_shown ? 158 : 106
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    Column {
        objectName: "card_rows"
        x: 1
        y: 1
        width: Math.max(0, card.width - 2)

        PanelCardRow {
            objectName: "meeting_mic_row"
            width: parent.width
            height: 52
            icon: "mic"
            label: card.venue_page ? Tr.t("采集设备", "Capture device")
                : card.win.is_windows ? (card.win.ui_english ? "Meeting mic" : "会议麦克风")
                : Tr.t("麦克风", "Microphone")

            DeviceNameText {
                objectName: "meeting_mic_value"
                text: card.server_down_text || card.win.current_input_label
                name: card.server_down_text === "" && (card.venue_page || MeetingDeviceLabels.microphone_is_name(card.win))
            }
        }
        CardDivider {
            width: parent.width
        }
        PanelCardRow {
            objectName: "meeting_speaker_row"
            width: parent.width
            height: 51
            icon: "speaker"
            label: card.venue_page ? Tr.t("播报扬声器", "Playback speaker")
                : card.win.is_windows ? (card.win.ui_english ? "Meeting speaker" : "会议扬声器")
                : Tr.t("扬声器", "Speaker")

            Loader {
                objectName: "meeting_speaker_slot"
                active: card.win.is_windows && !card.venue_page && !card.win.sound_server_down
                visible: active
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 0
                sourceComponent: MeetingSpeakerChip {
                    win: card.win
                }
            }
            Loader {
                objectName: "output_device_slot"
                active: !card.win.is_windows || card.venue_page || card.win.sound_server_down
                visible: active
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: item ? (item as Item).implicitWidth : 0
                sourceComponent: DeviceNameText {
                    objectName: "OutputDeviceText"
                    text: card.server_down_text || card.win.current_output_label
                    name: card.server_down_text === "" && (card.venue_page || MeetingDeviceLabels.speaker_is_name(card.win))
                }
            }
        }
        Loader {
            objectName: "incoming_audio_slot"
            active: card.incoming_shown
            visible: active
            width: parent.width
            sourceComponent: Column {
                CardDivider {
                    width: parent.width
                }
                IncomingAudioRow {
                    width: parent.width
                    win: card.win
                }
            }
        }
    }
}
