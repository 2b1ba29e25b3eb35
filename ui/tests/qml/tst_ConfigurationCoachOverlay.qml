import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The configuration coach's card on the real root: its size and place
// beside the step's target, its pointer, the three steps and the end of
// the tour, its suspension while something else is open, its texts.
Item {
    id: scene
    width: 1252
    height: 880

    TestCase {
        name: "ConfigurationCoachOverlay"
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
            scene.width = 1252
            scene.height = 880
            win = createTemporaryObject(root_component, scene)
            win.is_windows = true
            tryCompare(Platform, "is_windows", true)
            win.signed_in = true
            win.start_configuration_coach()
            compare(win.coach_visible, true)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
            Platform.is_windows = false
        }

        function overlay() {
            polish.settle(this, scene)
            return findChild(win, "ConfigurationCoachOverlay").item
        }

        function card() {
            const item = overlay()
            return item ? findChild(item, "card") : null
        }

        function part(name) {
            return findChild(overlay(), name)
        }

        // The panel reports its cards' rectangles when they move; a test
        // writes its own once the panel has settled.
        function aim(step, rect) {
            win.coach_step = step
            polish.settle(this, scene)
            if (step === 0)
                win.coach_target_devices = rect
            else if (step === 1)
                win.coach_target_meeting_app = rect
            else
                win.coach_target_monitor = rect
        }

        function done_calls() {
            return win.bridge.calls.filter(call => call === "configuration_coach_done()").length
        }

        function test_step_zero_below_its_target_in_a_wide_window() {
            aim(0, Qt.rect(200, 100, 696, 211))
            const c = card()
            compare(c.width, 420)
            compare(c.x, 200)
            compare(c.y, 100 + 211 + 12)
            compare(c.height, part("content").height + 32)
            const pointer = part("pointer")
            compare(pointer.x, 24)
            compare(pointer.y, -7)
            compare(pointer.path, "M 0 8 L 8 0 L 16 8")
            compare(part("counter").text, "1 / 3")
            compare(part("next_button").text, "下一步")
            compare(part("skip_button").text, "跳过引导")
            // Equal cells for the two buttons and the gap between them.
            compare(part("skip_button").width, part("next_button").width)
            compare(part("skip_button").height, 30)
            // Right of the window less the card and a margin at most.
            win.coach_target_devices = Qt.rect(1100, 100, 100, 50)
            compare(c.x, 1252 - 420 - 24)
            // No number: the window's far corner, less the margins, above
            // the start card.
            win.coach_target_devices = Qt.rect(NaN, NaN, 0, 0)
            compare(c.x, 1252 - 420 - 24)
            compare(c.y, start_card_top() - 12 - c.height)
        }

        function test_narrow_window_card_fills_less_the_margins() {
            scene.width = 400
            aim(0, Qt.rect(200, 100, 100, 50))
            const c = card()
            compare(c.width, 400 - 48)
            compare(c.x, 24)
            compare(part("content").width, 400 - 48 - 32)
        }

        function test_later_steps_sit_above_their_target_within_the_window() {
            aim(1, Qt.rect(180, 600, 696, 158))
            const c = card()
            compare(c.y, 600 - c.height - 12)
            const pointer = part("pointer")
            compare(pointer.y, c.height - 1)
            compare(pointer.path, "M 0 0 L 8 8 L 16 0")
            compare(part("counter").text, "2 / 3")
            // Near the top: held at 60 even over the target.
            win.coach_target_meeting_app = Qt.rect(180, 30, 696, 158)
            compare(c.y, 60)
            // Step 0 near the bottom: above its rows, pointing down at them.
            aim(0, Qt.rect(180, 720, 696, 40))
            compare(c.y, 720 - c.height - 12)
            compare(pointer.path, "M 0 0 L 8 8 L 16 0")
            // A window too short for both: 60 wins.
            scene.height = 200
            polish.settle(this, scene)
            compare(c.y, 60)
        }

        function start_card_top() {
            const start_card = findChild(findChild(win, "MainView").item, "session_card")
            return start_card.mapToItem(null, 0, 0).y
        }

        function overlaps(rect, item) {
            const corner = item.mapToItem(null, 0, 0)
            return rect.x < corner.x + item.width && corner.x < rect.x + rect.width
                && rect.y < corner.y + item.height && corner.y < rect.y + rect.height
        }

        // The smallest window, in both languages, with the one-row header
        // and with Qwen's four chips on a second row: the first step's card
        // sits right under the microphone and speaker rows it explains, its
        // pointer on them, and covers neither them nor the start card (its
        // device chips, the Monitor button and the status line).
        function test_first_step_at_980_by_700_covers_neither_its_rows_nor_the_start_card_data() {
            return [{ tag: "zh, Doubao", language: "", service: 0, chips: false },
                    { tag: "en, Doubao", language: "en", service: 0, chips: false },
                    { tag: "zh, Qwen, four chips", language: "", service: 3, chips: true },
                    { tag: "en, Qwen, four chips", language: "en", service: 3, chips: true },
                    { tag: "en, Doubao, the start card on two rows", language: "en", service: 0, chips: false,
                      device: "Built-in Audio Analog Stereo" }]
        }
        function test_first_step_at_980_by_700_covers_neither_its_rows_nor_the_start_card(data) {
            Lang.select_language(data.language)
            win.service_index = data.service
            win.input_language_rows = ["Chinese (Simplified)", "English", "Japanese"]
            win.output_language_rows = ["Chinese (Simplified)", "English", "Japanese"]
            win.language_chip_rows = [0, 1, 2, 0]
            win.four_chip_layout = data.chips
            if (data.device) {
                win.microphone_rows = ["关闭", data.device]
                win.microphone_index = 1
                win.output_devices = ["系统默认", data.device]
                win.output_index = 1
                win.meeting_start_label = "Sign in to use live translation"
            }
            scene.width = 980
            scene.height = 700
            win.coach_step = 0
            const c = card()
            polish.settle(this, scene)
            const view = findChild(win, "MainView").item
            const rows = [findChild(view, "input_row"), findChild(view, "output_row")]
            const start_card = findChild(view, "session_card")
            const shown = Qt.rect(c.x, c.y, c.width, c.height)
            for (const item of rows.concat([start_card]))
                verify(!overlaps(shown, item), "the card covers " + item.objectName)
            const speakers = rows[1].mapToItem(null, 0, 0)
            compare(c.y, speakers.y + rows[1].height + 12)
            const tip = part("pointer").mapToItem(null, 8, 0)
            verify(tip.x > speakers.x && tip.x < speakers.x + rows[1].width, "pointer at x " + tip.x)
            // The chips took the header's second row.
            if (data.chips)
                verify(findChild(view, "session_status_header").height > 52)
            if (data.device) {
                verify(start_card.height > 101, "the start card kept one row")
                // Without a target: as low as the start card's top allows.
                win.coach_target_devices = Qt.rect(NaN, NaN, 0, 0)
                compare(c.y, start_card.mapToItem(null, 0, 0).y - 12 - c.height)
            }
        }

        function set_up_page(data) {
            Lang.select_language(data.language)
            win.ui_english = data.language === "en"
            win.service_index = data.service || 0
            win.input_language_rows = ["Chinese (Simplified)", "English", "Japanese"]
            win.output_language_rows = ["Chinese (Simplified)", "English", "Japanese"]
            win.language_chip_rows = [0, 1, 2, 0]
            win.four_chip_layout = !!data.chips
            win.microphone_rows = ["关闭", data.device]
            win.microphone_index = 1
            win.output_devices = ["系统默认", data.device]
            win.output_index = 1
            scene.width = data.width
            scene.height = data.height
        }

        // The last step points down at the Monitor, whichever row of the
        // start card holds it, and hides neither it nor the start button.
        function test_last_step_points_at_the_monitor_in_either_footer_form_data() {
            return [{ tag: "one row", language: "", width: 1252, height: 880, device: "USB Audio", rows: 1 },
                    { tag: "two rows", language: "en", width: 980, height: 760,
                      device: "Built-in Audio Analog Stereo", rows: 2 }]
        }
        function test_last_step_points_at_the_monitor_in_either_footer_form(data) {
            set_up_page(data)
            win.coach_step = 2
            const c = card()
            polish.settle(this, scene)
            const view = findChild(win, "MainView").item
            compare(findChild(view, "card_body").height, data.rows === 2 ? 110 : 60)
            const monitor = findChild(view, "SessionCardPart").item
            const place = monitor.mapToItem(null, 0, 0)
            const tip = part("pointer").mapToItem(null, 8, 8)
            verify(tip.x > place.x && tip.x < place.x + monitor.width, "pointer at x " + tip.x + ", Monitor at " + place.x)
            verify(tip.y <= place.y && tip.y >= place.y - 12, "pointer tip at y " + tip.y + ", Monitor at " + place.y)
            const shown = Qt.rect(c.x, c.y, c.width, c.height)
            verify(!overlaps(shown, monitor), "the card covers the Monitor")
            verify(!overlaps(shown, findChild(view, "session_button")), "the card covers the start button")
        }

        // However the header grows (the language bar or Qwen's chips on a
        // second row), a later step's card stays under it, at the smallest
        // window the program may open on a short screen.
        function test_a_later_step_stays_under_the_header_data() {
            return [{ tag: "zh", language: "", width: 980, height: 700, device: "USB Audio" },
                    { tag: "en, the language bar on a second row", language: "en", width: 980, height: 700,
                      device: "Built-in Audio Analog Stereo" },
                    { tag: "en, Qwen's chips on a second row", language: "en", width: 980, height: 700,
                      device: "Built-in Audio Analog Stereo", service: 3, chips: true }]
        }
        function test_a_later_step_stays_under_the_header(data) {
            set_up_page(data)
            win.coach_step = 1
            const c = card()
            polish.settle(this, scene)
            const header = findChild(findChild(win, "MainView").item, "session_status_header")
            const bottom = header.mapToItem(null, 0, header.height).y
            if (data.language === "en")
                verify(header.height > 52, "the languages kept the first row")
            verify(c.y >= bottom + 8, "card at " + c.y + ", header to " + bottom)
            // A target near the top: held under the header even over it.
            win.coach_target_meeting_app = Qt.rect(280, 30, 660, 158)
            compare(c.y, bottom + 8)
        }

        function test_next_next_got_it_finishes_once() {
            win.bridge.clear()
            mouseClick(part("next_button"))
            compare(win.coach_step, 1)
            mouseClick(part("next_button"))
            compare(win.coach_step, 2)
            compare(part("counter").text, "3 / 3")
            const next = part("next_button")
            compare(next.text, "知道了")
            win.ui_english = true
            compare(next.text, "Got it")
            compare(A11yProbe.name(next), "Got it")
            mouseClick(next)
            compare(win.coach_visible, false)
            compare(done_calls(), 1)
            compare(overlay(), null)
            compare(win.coach_step, 2)
        }

        function test_skip_finishes_once_on_any_step_data() {
            return [{ tag: "step 0", step: 0 }, { tag: "step 1", step: 1 }, { tag: "step 2", step: 2 }]
        }
        function test_skip_finishes_once_on_any_step(data) {
            win.coach_step = data.step
            win.bridge.clear()
            const skip = part("skip_button")
            skip.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(win.coach_visible, false)
            compare(done_calls(), 1)
            compare(overlay(), null)
        }

        function test_next_by_accessibility_and_keys() {
            A11yProbe.press(part("next_button"))
            compare(win.coach_step, 1)
            part("next_button").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(win.coach_step, 2)
        }

        function test_suspended_while_something_else_is_open_data() {
            return [{ tag: "settings", name: "settings_open" },
                    { tag: "device picker", name: "device_picker_open" },
                    { tag: "node menu", name: "node_menu_open" },
                    { tag: "monitor panel", name: "monitor_panel_open" }]
        }
        function test_suspended_while_something_else_is_open(data) {
            win.coach_step = 1
            verify(card() !== null)
            win[data.name] = true
            compare(overlay(), null)
            compare(win.coach_visible, true)
            win[data.name] = false
            verify(card() !== null)
            compare(part("counter").text, "2 / 3")
        }

        function test_card_texts_follow_platform_and_route_data() {
            return [{ tag: "here", windows: false, names: ["KelvraVirtualMic", "KelvraMeetingBus"] },
                    { tag: "Windows, meeting bus", windows: true, bus: true,
                      names: ["CABLE Output", "Hi-Fi Cable Input"] },
                    { tag: "Windows, own source", windows: true, bus: false, names: ["CABLE Output"],
                      absent: "Hi-Fi Cable Input" }]
        }
        function test_card_texts_follow_platform_and_route(data) {
            win.coach_step = 1
            win.is_windows = data.windows
            win.listen_via_meeting_bus = !!data.bus
            const body = part("body")
            for (const name of data.names)
                verify(body.text.includes(name), name)
            if (data.absent)
                verify(!body.text.includes(data.absent))
            compare(part("title").text, "会议软件的声音设置")
            compare(A11yProbe.name(card()), win.coach_title + " " + win.coach_text)
            compare(A11yProbe.role_name(card()), "StaticText")
        }

        function test_gap_handed_to_the_root_and_colours() {
            compare(win.coach_gap, 16)
            win.coach_step = 2
            compare(win.coach_gap, 16)
            const c = card()
            compare(c.color, "#ffffff")
            compare(c.border.color, "#2f6feb")
            Theme.dark = true
            compare(c.color, "#2a2a2a")
            compare(c.border.color, "#5a8cf0")
            compare(part("pointer").fill_color, c.color)
            compare(part("title").color, "#ececec")
            compare(part("counter").color, "#a1a1a1")
        }

        // Only the card: a click beside it reaches the window beneath.
        function test_clicks_beside_the_card_reach_the_page() {
            aim(0, Qt.rect(200, 100, 696, 211))
            const item = overlay()
            compare(item.childAt(1240, 870), null)
            verify(item.childAt(card().x + 10, card().y + 10) !== null)
        }

        // While the card is up, Tab (and Shift+Tab) never stops on a control
        // it hides; its own buttons and the rest of the window stay reachable.
        function test_tab_skips_what_the_card_covers_data() {
            return [{ tag: "Tab", key: Qt.Key_Tab }, { tag: "Shift+Tab", key: Qt.Key_Backtab }]
        }
        function test_tab_skips_what_the_card_covers(data) {
            const shown = card()
            let own = 0
            for (let press = 0; press < 40; ++press) {
                keyClick(data.key)
                wait(0)
                const item = scene.Window.activeFocusItem
                if (!item)
                    continue
                let inside = false
                for (let step = item; step; step = step.parent)
                    inside = inside || step === shown
                if (inside) {
                    ++own
                    continue
                }
                const corner = item.mapToItem(shown, 0, 0)
                const hidden = corner.x < shown.width && corner.x + item.width > 0
                    && corner.y < shown.height && corner.y + item.height > 0
                verify(!hidden, "Tab stopped on " + item + " under the card")
            }
            verify(own > 0)
        }
    }
}
