import QtQuick
import QtQuick.Layouts
import Kelvra.Ui

// The ready Hi-Fi Cable's action row: the cable signal and isolation test
// and, while the other side is not yet heard through the meeting bus, the
// switch to the cable. Both change the audio routes, so neither acts while
// a session runs or audio is being prepared (a running test included).
RowLayout {
    id: row

    required property MainRoot win

    readonly property bool english: win.ui_english
    readonly property bool routes_free: !win.translation_running && !win.venue_running && !win.audio_preparing

    objectName: "CableTestCard"
    height: 30
    spacing: 8

    AppButton {
        objectName: "cable_test_button"
        Layout.fillWidth: true
        Layout.minimumWidth: 64
        Layout.preferredWidth: 0
        Layout.preferredHeight: 30
        variant: "secondary"
        disabled: !row.routes_free
        text: row.win.audio_preparing
              ? (row.english ? "Testing…" : "检测中…")
              : (row.english ? "Meeting stopped · test cables" : "会议已停止，检测双线路")
        onClicked: row.win.test_cable_routes()
    }
    Loader {
        objectName: "use_hifi_cable_slot"
        active: !row.win.listen_via_meeting_bus
        visible: active
        Layout.fillWidth: true
        Layout.minimumWidth: 64
        Layout.preferredWidth: 0
        Layout.preferredHeight: 30
        sourceComponent: AppButton {
            objectName: "UseHiFiCableButton"
            variant: "secondary"
            disabled: !row.routes_free
            text: row.english ? "Use Hi-Fi Cable" : "使用 Hi-Fi Cable"
            onClicked: row.win.use_hifi_cable_route()
        }
    }
}
