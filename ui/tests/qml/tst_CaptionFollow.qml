import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The session page's caption list on the real root: it keeps the newest
// caption in view while the user stays at the end, stays where the user
// scrolled to, shows its own bar only when it overflows, is built anew for
// a new model or failed flag, and prints the page's language codes.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "CaptionFollow"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: RecordingBridge {}
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        function init() {
            failOnWarning(/.*/)
            win = createTemporaryObject(root_component, scene)
            win.translation_running = true
        }

        function cleanup() {
            Platform.is_windows = false
        }

        function rows(count, mine) {
            const list = []
            for (let i = 0; i < count; ++i)
                list.push({ "original": "你好 " + i, "translation": "Hello " + i, "mine": mine === true })
            return list
        }

        function list() {
            polish.settle(this, scene)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            return findChild(page, "VenueSessionCard")
        }

        function host() {
            return list().parent
        }

        function at_end(view) {
            return Math.abs(view.scroll_position - Math.min(view.visible_height - view.extent(), 0)) < 1
        }

        // Publishes `count` rows into the window's current model.
        function grow_to(count) {
            verify(TestRows.replace(win.caption_rows, rows(count)))
            polish.settle(this, scene)
        }

        function test_appended_rows_keep_the_end_in_view() {
            win.caption_rows = TestRows.make(win, "CaptionRows", rows(2))
            const view = list()
            compare(view.scroll_position, 0)
            grow_to(30)
            verify(list() === view)
            tryVerify(() => view.extent() > view.visible_height)
            tryVerify(() => at_end(view))
            verify(view.scroll_position < 0)
            grow_to(40)
            tryVerify(() => at_end(view))
        }

        function test_scrolled_up_stays_put() {
            win.caption_rows = TestRows.make(win, "CaptionRows", rows(30))
            const view = list()
            tryVerify(() => at_end(view) && view.scroll_position < 0)
            const up = view.scroll_position + 2
            view.scroll_to(up)
            grow_to(35)
            fuzzyCompare(view.scroll_position, up, 0.5)
            // Within 1 px of the end it follows again.
            view.scroll_to(Math.min(view.visible_height - view.extent(), 0) + 1)
            grow_to(40)
            tryVerify(() => at_end(view))
        }

        function test_stopped_status_follows_and_a_failed_list_stays() {
            win.caption_rows = TestRows.make(win, "CaptionRows", rows(30))
            const view = list()
            tryVerify(() => at_end(view))
            win.status_text = "已停止"
            win.session_phase = 3
            compare(host().captions_follow, true)
            grow_to(38)
            tryVerify(() => at_end(view))
            // A failed session's new list stays at the top while rows
            // arrive, also while the failure status comes before the stop.
            win.status_text = "连接失败"
            win.session_phase = 4
            const failed_view = list()
            verify(failed_view !== view)
            compare(failed_view.scroll_position, 0)
            win.translation_running = false
            compare(host().captions_follow, false)
            compare(failed_view.scroll_position, 0)
            grow_to(45)
            compare(failed_view.scroll_position, 0)
        }

        function test_short_content_stays_at_the_top_without_a_bar() {
            Platform.is_windows = true
            compare(ScrollBarStyle.policy, 1)
            win.caption_rows = TestRows.make(win, "CaptionRows", rows(1))
            const view = list()
            compare(host().captions_overflow, false)
            compare(view.scroll_position, 0)
            compare(view.classic_scroll_bar, false)
            compare(findChild(view, "classic_scroll_bar").item, null)
            grow_to(30)
            tryVerify(() => host().captions_overflow)
            compare(view.classic_scroll_bar, true)
            verify(findChild(view, "classic_scroll_bar").item !== null)
        }

        function test_no_bar_of_its_own_off_windows() {
            Platform.is_windows = false
            compare(ScrollBarStyle.policy, 0)
            win.caption_rows = TestRows.make(win, "CaptionRows", rows(30))
            tryVerify(() => host().captions_overflow)
            compare(list().classic_scroll_bar, false)
        }

        function test_a_failed_change_builds_a_new_list() {
            win.caption_rows = TestRows.make(win, "CaptionRows", rows(3))
            const first = list()
            compare(first.failed, false)
            win.status_text = "连接失败"
            win.session_phase = 4
            win.translation_running = false
            const second = list()
            verify(second !== first)
            compare(second.failed, true)
        }

        function test_retry_toggles_the_session() {
            win.caption_rows = TestRows.make(win, "CaptionRows", rows(1))
            const view = list()
            win.bridge.clear()
            view.toggle_session()
            compare(win.bridge.calls, ["stop_translation()"])
        }

        function test_codes_come_from_the_page_data() {
            return [
                { tag: "catalogue, zh en", writes: { language_list_mode: true, speak_input_language_code: "zh",
                                                     speak_output_language_code: "en", direction_index: 1 },
                  mine: ["ZH", "EN"], theirs: ["EN", "ZH"] },
                { tag: "no codes yet: by direction", writes: { direction_index: 1 },
                  mine: ["EN", "ZH"], theirs: ["ZH", "EN"] },
                { tag: "qwen route", writes: { four_chip_layout: true, speak_input_language_code: "zh",
                                               speak_output_language_code: "en",
                                               language_chip_codes: ["zh", "en", "ja", "fr"] },
                  mine: ["ZH", "EN"], theirs: ["JA", "FR"] },
                { tag: "venue", page: 2, writes: { venue_running: true, venue_starting: true,
                                                   venue_source_tag: "AUTO", venue_target_tag: "DE",
                                                   language_list_mode: true },
                  mine: ["AUTO", "DE"], theirs: ["AUTO", "DE"] },
            ]
        }
        function test_codes_come_from_the_page(data) {
            win.active_page = data.page || 0
            for (const name in data.writes)
                win[name] = data.writes[name]
            const model = TestRows.make(win, "CaptionRows",
                                        [{ "original": "a", "translation": "b", "mine": true },
                                         { "original": "c", "translation": "d", "mine": false }])
            if (data.page === 2)
                win.venue_caption_rows = model
            else
                win.caption_rows = model
            const view = list()
            tryVerify(() => view.itemAtIndex(1) !== null)
            compare([view.itemAtIndex(0).original_tag, view.itemAtIndex(0).translation_tag], data.mine)
            compare([view.itemAtIndex(1).original_tag, view.itemAtIndex(1).translation_tag], data.theirs)
        }
    }
}
