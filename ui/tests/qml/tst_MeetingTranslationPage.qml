import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The session page on the real root: its slots, the headphones strip, the
// body's one child per session state and the card at the bottom edge.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "MeetingTranslationPage"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        // Lets the layouts place everything.
        function settle() {
            polish.settle(this, scene)
        }

        function init() {
            failOnWarning(/.*/)
            scene.height = 880
            win = createTemporaryObject(root_component, scene)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function page() {
            return findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
        }

        function part(name) {
            settle()
            return findChild(page(), name)
        }

        function captions(count) {
            const rows = []
            for (let i = 0; i < count; ++i)
                rows.push({ "original": "你好 " + i, "translation": "Hello " + i, "mine": false })
            return TestRows.make(win, "CaptionRows", rows)
        }

        function caption_host() {
            settle()
            const holder = part("caption_list_holder")
            for (let i = 0; i < holder.children.length; ++i)
                if (holder.children[i].rows !== undefined)
                    return holder.children[i]
            return null
        }

        function shown_child() {
            if (part("waiting_placeholder_slot").item)
                return "waiting"
            if (part("home_panel_slot").item)
                return "home"
            return caption_host() ? "captions" : "none"
        }

        function test_slots_stack_from_the_top_with_the_card_at_the_bottom() {
            const header = part("session_status_header")
            const body = part("MeetingTranslationPagePart2")
            const card = part("session_card")
            compare(page().width, 1280 - 252)
            compare(header.y, 0)
            compare(header.height, 52)
            compare(body.y, 52)
            compare(card.height, 100.5)
            fuzzyCompare(card.y + card.height, 880, 0.5)
            fuzzyCompare(body.height, 880 - 52 - 100.5, 0.5)
            compare(part("MeetingTranslationPagePart"), null)
        }

        function test_headphones_strip_data() {
            return [{ tag: "meeting running", page: 0, running: true, strip: true },
                    { tag: "meeting idle", page: 0, running: false, strip: false },
                    { tag: "venue with a meeting running", page: 2, running: true, strip: false }]
        }
        function test_headphones_strip(data) {
            win.active_page = data.page
            win.translation_running = data.running
            compare(part("MeetingTranslationPagePart") !== null, data.strip)
            const body = part("MeetingTranslationPagePart2")
            compare(body.y, data.strip ? 52 + 26 : 52)
            fuzzyCompare(part("session_card").y + part("session_card").height, 880, 0.5)
        }

        function test_strip_moves_the_body_down_and_back() {
            const body = part("MeetingTranslationPagePart2")
            const before = body.height
            win.translation_running = true
            settle()
            compare(part("headphones_strip_slot").y, 52)
            compare(part("MeetingTranslationPagePart").height, 26)
            compare(body.y, 52 + 26)
            // A running session that is past connecting has the 100-high card.
            fuzzyCompare(body.height, before - 26 + 0.5, 1)
            win.translation_running = false
            settle()
            compare(body.y, 52)
            compare(body.height, before)
        }

        function test_strip_text_data() {
            return [{ tag: "light zh", dark: false, language: "", text: "建议使用耳机", colour: "#2f6feb" },
                    { tag: "dark en", dark: true, language: "en", text: "Use headphones", colour: "#5a8cf0" }]
        }
        function test_strip_text(data) {
            Theme.dark = data.dark
            Lang.select_language(data.language)
            win.translation_running = true
            const text = findChild(part("MeetingTranslationPagePart"), "headphones_strip_text")
            compare(text.text, data.text)
            verify(Qt.colorEqual(text.color, data.colour))
            compare(text.x, 32)
            compare(text.width, 1280 - 252 - 64)
            compare(text.font.pixelSize, 12)
            compare(text.font.weight, Font.Bold)
            compare(A11yProbe.name(text), data.text)
            verify(Qt.colorEqual(part("MeetingTranslationPagePart").color, data.dark ? "#1f1f1f" : "#fafafa"))
        }

        function test_card_height_follows_the_session_data() {
            return [{ tag: "idle", flags: {}, height: 100.5 },
                    { tag: "running", flags: { translation_running: true }, height: 100 },
                    { tag: "connecting", flags: { translation_running: true, status_text: "正在连接", session_phase: 1 }, height: 100.5 },
                    { tag: "preflight", flags: { meeting_start_state: 1 }, height: 100.5 }]
        }
        function test_card_height_follows_the_session(data) {
            for (const name in data.flags)
                win[name] = data.flags[name]
            compare(part("session_card").height, data.height)
        }

        function test_short_window_gives_the_body_nothing() {
            win.translation_running = true
            scene.height = 120
            const body = part("MeetingTranslationPagePart2")
            compare(body.height, 0)
            // The card reaches below the page rather than shrink.
            compare(part("session_card").height, 100)
            compare(part("session_card").y, 52 + 26)
        }

        function test_body_shows_one_child_per_session_state() {
            compare(shown_child(), "home")
            win.meeting_start_state = 1
            compare(shown_child(), "waiting")
            win.meeting_start_state = 0
            win.translation_running = true
            compare(shown_child(), "waiting")
            win.caption_rows = captions(1)
            compare(shown_child(), "captions")
            compare(caption_host().rows, win.caption_rows)
            compare(caption_host().failed, false)
            // A failed session keeps its captions on screen.
            win.status_text = "连接失败"
            win.session_phase = 4
            win.translation_running = false
            compare(shown_child(), "captions")
            compare(caption_host().failed, true)
            win.status_text = "已停止"
            win.session_phase = 3
            compare(shown_child(), "home")
        }

        function test_venue_page_uses_the_venue_session() {
            win.active_page = 2
            win.translation_running = true
            compare(shown_child(), "home")
            win.venue_running = true
            compare(shown_child(), "waiting")
        }

        function test_new_caption_model_builds_a_new_list() {
            win.translation_running = true
            win.caption_rows = captions(1)
            const first = caption_host()
            win.caption_rows = captions(2)
            verify(caption_host() !== null)
            verify(caption_host() !== first)
        }

        function test_switching_pages_rebuilds_the_parts() {
            const header = part("session_status_header")
            win.active_page = 2
            verify(part("session_status_header") !== header)
            win.active_page = 1
            compare(page(), null)
        }
    }
}
