import QtQuick

// Why the virtual devices are still missing after an install: the failure
// under the devices row, in line with the rows' values and wrapped whole,
// as the onboarding wizard shows it. Only while the devices are missing and
// no install runs; it asks for its own height.
Item {
    id: notice

    required property MainRoot win

    readonly property bool shown: win.virtual_devices_missing && !win.driver_installing && !win.sound_server_down
        && win.driver_install_failure !== ""
    // The rows' value column: 16 in, the icon, the caption and their gaps.
    readonly property real text_x: 16 + 18 + 12 + 112 + 12

    objectName: "install_failure_notice"
    visible: shown
    implicitHeight: shown ? failure_text.height + 12 : 0

    BodyText {
        id: failure_text
        objectName: "install_failure_text"
        x: notice.text_x
        width: Math.max(0, notice.width - notice.text_x - 16)
        text: RuntimeText.localize_text(notice.win.driver_install_failure)
        font.pixelSize: 12
        wrapMode: Text.Wrap
        color: Theme.danger
    }
}
