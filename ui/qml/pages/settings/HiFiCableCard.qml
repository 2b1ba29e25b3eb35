import QtQuick
import QtQuick.Layouts
import Kelvra.Ui

// The Hi-Fi Cable's state on the audio devices page: its device card and
// detail line, the setup guide and detection buttons, the last detection's
// outcome and, once the cable is ready, the cable test row. Everything is
// the window's state; the card only calls the window's functions and keeps
// its setup button's rectangle in the guide's anchor lists.
Item {
    id: card

    required property MainRoot win

    readonly property bool english: win.ui_english
    readonly property bool detect_enabled: !win.audio_preparing && !win.devices_refreshing

    objectName: "HiFiCableCard"
    implicitWidth: 136
    implicitHeight: 16 + column.implicitHeight
    height: implicitHeight
    Layout.fillWidth: true
    Layout.minimumHeight: implicitHeight
    Layout.maximumHeight: implicitHeight

    Column {
        id: column
        y: 16
        width: card.width
        spacing: 10

        VirtualDeviceCard {
            objectName: "hifi_device_card"
            width: parent.width
            device_name: "Hi-Fi Cable"
            description: card.english ? "Separates meeting audio from translated speech" : "分开会议原声与翻译语音"
            status_text: RuntimeText.localize_text(card.win.cable_short_status)
            status_ok: card.win.hifi_cable_ready
        }
        SectionNote {
            objectName: "cable_detail"
            width: parent.width
            // The controller's wording names the Windows driver where the
            // sound server stands in.
            text: RuntimeText.localize_text(card.win.cable_check_detail)
        }
        RowLayout {
            objectName: "cable_buttons"
            width: parent.width
            height: 30
            spacing: 8

            AppButton {
                id: setup_button
                objectName: "setup_button"
                Layout.fillWidth: true
                Layout.minimumWidth: 64
                Layout.preferredWidth: 0
                Layout.preferredHeight: 30
                variant: "secondary"
                text: card.win.hifi_cable_missing
                      ? (card.english ? "Install Hi-Fi Cable" : "安装 Hi-Fi Cable")
                      : (card.english ? "Setup guide" : "查看配置引导")
                onClicked: card.win.open_audio_setup(2)

                SetupEntryRect {
                    objectName: "setup_entry_rect"
                    target: setup_button
                    win: card.win
                    row: 2
                    report_height: 30
                }
            }
            AppButton {
                objectName: "detect_button"
                Layout.fillWidth: true
                Layout.minimumWidth: 64
                Layout.preferredWidth: 0
                Layout.preferredHeight: 30
                variant: "secondary"
                disabled: !card.detect_enabled
                text: card.win.devices_refreshing
                      ? (card.english ? "Detecting…" : "检测中…")
                      : (card.english ? "Detect again" : "重新检测")
                onClicked: card.win.redetect_audio_devices()
            }
        }
        Loader {
            objectName: "detection_result_slot"
            active: card.win.device_detection_result !== ""
            visible: active
            width: parent.width
            sourceComponent: SectionNote {
                objectName: "DetectionResultNotice"
                text: RuntimeText.localize_text(card.win.device_detection_result)
            }
        }
        Loader {
            objectName: "cable_test_slot"
            active: card.win.hifi_cable_ready
            visible: active
            width: parent.width
            sourceComponent: CableTestCard {
                win: card.win
            }
        }
    }
}
