import QtQuick
import QtQuick.Controls as Controls
import Kelvra.Ui
import "main_page.js" as MainPage
import "settings_page.js" as SettingsPage
import "service_index.js" as ServiceIndex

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
    property string source_code: win ? win.venue_source_tag : ""
    // The meeting page's language codes: the other side's code, the two
    // codes of the listen direction (Qwen routes) and whether the service's
    // language catalogue gave the pair's codes. None set: rows fall back to
    // "ZH"/"EN" by direction.
    property string caption_target_code: win ? win.venue_target_tag : ""
    property string listen_input_code
    property string listen_output_code
    property bool catalog_codes: false
    // The window's own scroll bar in place of the toolkit's thin one; the
    // rows then leave it 15 px.
    property bool classic_scroll_bar: false
    // "Retry" on the failure notice: the host starts or stops the page's
    // session.
    signal toggle_session()

    // The window may go first when both are torn down.
    readonly property bool venue_page: win ? win.active_page === MainPage.venue : false
    readonly property int direction_index: win ? win.direction_index : 0
    readonly property string notice: win ? win.current_notice_text : ""
    readonly property bool session_failed: failed
    readonly property string provider_name: {
        const name = win ? ServiceIndex.names[win.current_service_index] : undefined
        return name ? Tr.t(name[0], name[1]) : ""
    }
    readonly property string run_text_b: venue_page ? source_code : ""
    readonly property string run_text_c: venue_page ? caption_target_code : ""
    // A venue row's own output language, one code per row.
    readonly property var row_codes: venue_page && win ? win.venue_caption_codes : []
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

    // The tag of a meeting caption's original or translated line from the
    // page's codes, "" when none applies.
    function meeting_code(mine, original) {
        if (venue_page)
            return ""
        if (listen_input_code !== "" || listen_output_code !== "")
            return mine ? (original ? source_code : caption_target_code)
                        : (original ? listen_input_code : listen_output_code)
        if (catalog_codes)
            return mine === original ? source_code : caption_target_code
        return ""
    }

    function scroll_to(position) {
        contentY = originY - position
    }
    // The rows' height from the first row's top to the last row's foot.
    // The view's content height is an estimate from the rows it has laid
    // out; once the last row exists this is exact, so the end it gives is
    // where the view itself stops.
    function extent() {
        const last = count > 0 ? itemAtIndex(count - 1) : null
        return last ? last.y + last.height - originY : contentHeight
    }
    // The end of the rows, min(visible - extent, 0). Placing the view lays
    // out rows it had only estimated, which may move the end again: place
    // it until it stays.
    function scroll_to_end() {
        for (let attempt = 0; attempt < 4; ++attempt) {
            const end = Math.min(height - extent(), 0)
            if (Math.abs(scroll_position - end) < 0.5)
                return
            scroll_to(end)
            forceLayout()
        }
    }

    // Opens the settings window on its service page.
    function open_service_settings() {
        if (!win)
            return
        win.settings_page = SettingsPage.service
        win.settings_open = true
    }

    implicitWidth: 50
    implicitHeight: 50
    // Rows differ in height; a view that lays out only the rows near its
    // window estimates the rest and moves its origin as it learns them, so
    // positions kept across a change drift. A session's transcript is laid
    // out whole (up to a million pixels).
    cacheBuffer: 1000000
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
