import QtQuick
import QtQuick.Controls as Controls
import Kelvra.Ui

// The live captions of the page's session, one CaptionListRow per row. The
// host gives the rows and the failed flag; the list offers its rows the
// page's provider name, notice, latest caption time, run language texts and
// time texts. It never scrolls by itself: the host reads `scroll_position`,
// `content_height`, `visible_height` and `held` and calls `scroll_to` to
// follow new captions.
ListView {
    id: caption_list

    required property MainRoot win
    property var rows: null
    property bool failed: false
    // The page's source language code; the venue run's original text tag.
    property string source_code: win ? win.venue_run_text_b : ""
    // The window's own scroll bar in place of the toolkit's thin one; the
    // rows then leave it 15 px.
    property bool classic_scroll_bar: false
    // "Retry" on the failure notice: the host starts or stops the page's
    // session.
    signal toggle_session()

    // The window may go first when both are torn down.
    readonly property bool venue_page: win ? Math.abs(win.active_page - 2) < 0.000001 : false
    readonly property int direction_index: win ? win.direction_index : 0
    readonly property string notice: win ? win.current_notice_text : ""
    readonly property bool session_failed: failed
    readonly property string provider_name: {
        switch (win ? win.current_service_index : -1) {
        case 0:
            return Tr.t("豆包同声传译", "Doubao Interpreter")
        case 1:
            return "Gemini Live"
        case 2:
            return "OpenAI Realtime"
        case 3:
            return Tr.t("千问 Live", "Qwen Live")
        default:
            return ""
        }
    }
    readonly property string run_text_b: venue_page ? source_code : ""
    readonly property string run_text_c: venue_page ? win.venue_run_text_c : ""
    readonly property string source_label: venue_page ? Tr.t("会场", "Venue") : ""
    readonly property string latest_caption: win ? win.current_caption_text : ""
    readonly property var secondary_rows: win ? win.current_caption_lines : []
    readonly property bool is_windows: win ? win.is_windows : false
    readonly property real row_width: width - (classic_scroll_bar ? 15 : 0)

    // 0 at the top, negative once scrolled down.
    readonly property real scroll_position: originY - contentY
    readonly property real content_height: contentHeight
    readonly property real visible_height: height
    readonly property bool held: dragging || thin_bar.pressed || (classic_bar.item ? (classic_bar.item as ScrollBar).dragging : false)

    function scroll_to(position) {
        contentY = originY - position
    }

    // Opens the settings window on its service page.
    function open_service_settings() {
        if (!win)
            return
        win.settings_page = 0
        win.settings_open = true
    }

    implicitWidth: 50
    implicitHeight: 50
    clip: true
    model: rows
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.List

    delegate: CaptionListRow {
        list: caption_list
    }

    Controls.ScrollBar.vertical: Controls.ScrollBar {
        id: thin_bar
        policy: caption_list.classic_scroll_bar ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
    }

    Loader {
        id: classic_bar
        objectName: "classic_scroll_bar"
        active: caption_list.classic_scroll_bar
        sourceComponent: ListScrollBar {
            list: caption_list
        }
    }
}
