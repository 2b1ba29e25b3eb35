import QtQuick

// Stand-in for the audio cable install guide until its screen is built, with
// the page's interface: its two requests, which the window handles, and the
// page values the guide's notices, tabs and scroll bar read.
StandIn {
    id: page

    required property MainRoot win

    readonly property bool english: win.ui_english
    readonly property string setup_message: win.audio_setup_message
    readonly property bool cable_ready: win.hifi_cable_ready
    readonly property string detection_status: win.devices_refreshing
        ? (english ? "Detecting installed devices…" : "正在检测已安装设备…")
        : (win.device_detection_result !== "" ? win.device_detection_result : win.cable_check_detail)
    property int selected_install_tab: 0
    readonly property var install_step_labels: english ? ["1 · Download", "2 · Install and restart"]
        : ["1 · 官网下载", "2 · 安装并重启"]
    readonly property real panel_width: Math.min(width - 48, 900)
    readonly property real content_visible_height: content_viewport.height
    readonly property bool content_scrollable: content_viewport.contentHeight > content_visible_height
    readonly property alias content_viewport: content_viewport
    // The window asks the page to take the keys by changing this.
    readonly property int focus_request: win.audio_setup_focus_request

    // The last step's button and the "Skip for now" button.
    signal setup_done_request()
    signal setup_skip_request()

    label: "DriverSetupPage"

    onFocus_requestChanged: forceActiveFocus()
    // There are two steps.
    onSelected_install_tabChanged: {
        if (selected_install_tab >= 2)
            selected_install_tab = 1
    }

    Flickable {
        id: content_viewport
        objectName: "content_viewport"
    }
}
