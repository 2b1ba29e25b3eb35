import QtQuick
import Kelvra.Ui
import "main_page.js" as MainPage
import "session_phase.js" as SessionPhase

// The session page's caption list and the step that keeps the newest
// caption in view: while the session runs (or has just stopped) and nobody
// holds the list, a list that was at its end (1 px of slack) moves to its
// new end whenever its content or its visible height changes. Scrolling by
// the user never triggers the step, so scrolling up stays put.
Item {
    id: host

    required property MainRoot win
    required property RowListModel rows
    required property bool failed

    readonly property bool venue_page: win ? win.active_page === MainPage.venue : false
    readonly property bool captions_follow: win ? win.session_active || win.session_phase === SessionPhase.stopped : false
    // Set by the steps below rather than bound: the bar it shows narrows
    // the rows, which changes the content height it is computed from.
    property bool captions_overflow: false
    readonly property var route_codes: win ? win.language_chip_codes : []
    property real previous_content_height: 0
    property real previous_visible_height: 0

    objectName: "MeetingTranslationPagePart2Part2"

    function upper(code) {
        return code === undefined || code === null ? "" : String(code).toUpperCase()
    }
    function follow() {
        // A failed session's list never moves by itself.
        if (captions_follow && !failed && !list.held) {
            const previous_end = Math.min(previous_visible_height - previous_content_height, 0)
            if (previous_end + 1 >= list.scroll_position)
                list.scroll_to_end()
        }
        previous_content_height = list.extent()
        previous_visible_height = list.visible_height
    }
    function update_overflow() {
        captions_overflow = list.extent() > list.visible_height
    }
    function on_size_change() {
        update_overflow()
        follow()
    }

    // One step per pass of the event loop, after the list has settled; a
    // size that changes several times before it runs gives one step.
    Reaction {
        value: list.content_height + " " + list.visible_height
        onFired: host.on_size_change()
    }

    SessionCaptionList {
        id: list
        objectName: "VenueSessionCard"
        anchors.fill: parent
        win: host.win
        rows: host.rows
        failed: host.failed
        // The register's codes are lower case; captions print upper case.
        source_code: host.venue_page ? host.win.venue_source_tag : host.upper(host.win.speak_input_language_code)
        caption_target_code: host.venue_page ? host.win.venue_target_tag
                                             : host.upper(host.win.speak_output_language_code)
        listen_input_code: !host.venue_page && host.win.four_chip_layout ? host.upper(host.route_codes[2]) : ""
        listen_output_code: !host.venue_page && host.win.four_chip_layout ? host.upper(host.route_codes[3]) : ""
        catalog_codes: !host.venue_page && host.win.language_list_mode
        classic_scroll_bar: ScrollBarStyle.policy === 1 && host.captions_overflow
        onToggle_session: host.win.toggle_translation()
        Component.onCompleted: {
            host.follow()
            host.update_overflow()
        }
    }
}
