import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The header's language bar on the real root: what its selects and swap
// button allow on both pages, the swap on each page, the picker's sides,
// keys and geometry.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "LanguageBar"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: RecordingBridge {}
            }
        }

        // A second bar in a scope that counts the keys travelling on.
        Component {
            id: scoped_bar_component
            KeyScope {
                id: scope
                property alias bar: scoped_bar
                required property MainRoot root
                y: 600
                LanguageBar {
                    id: scoped_bar
                    win: scope.root
                }
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        function init() {
            failOnWarning(/.*/)
            win = createTemporaryObject(root_component, scene)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function bar() {
            polish.settle(this, scene)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            return findChild(page, "language_bar_slot").item
        }

        function part(name) {
            return findChild(bar(), name)
        }

        function calls() {
            return win.bridge.calls
        }

        // The calls the bar makes.
        function bar_calls() {
            return calls().filter(call => /^(change_direction|swap_venue_languages)\(/.test(call))
        }

        function set_all(writes) {
            for (const name in writes)
                win[name] = writes[name]
        }

        function test_state_table_data() {
            return [
                { tag: "meeting, idle", writes: {}, source: true, target: true, swap: true },
                { tag: "venue, two inputs, route", page: 2,
                  writes: { venue_source_languages: ["中文", "English"], venue_route_flag: true },
                  source: true, target: true, swap: true },
                { tag: "venue, one input, route", page: 2,
                  writes: { venue_source_languages: ["中文"], venue_route_flag: true },
                  source: false, target: true, swap: true },
                { tag: "venue, one input, no route", page: 2, writes: { venue_source_languages: ["中文"] },
                  source: false, target: true, swap: false },
                { tag: "venue, two inputs, no route", page: 2,
                  writes: { venue_source_languages: ["中文", "English"] }, source: true, target: true, swap: false },
                { tag: "meeting running", writes: { translation_running: true }, source: false, target: false,
                  swap: false },
                { tag: "meeting preflight", writes: { meeting_start_state: 1 }, source: false, target: false,
                  swap: false },
                { tag: "venue running", page: 2,
                  writes: { venue_source_languages: ["中文", "English"], venue_route_flag: true, venue_running: true },
                  source: false, target: false, swap: false },
                { tag: "venue page, meeting running", page: 2,
                  writes: { venue_source_languages: ["中文", "English"], venue_route_flag: true,
                            translation_running: true },
                  source: true, target: true, swap: true },
            ]
        }
        function test_state_table(data) {
            win.active_page = data.page || 0
            set_all(data.writes)
            const source = part("source_select")
            const target = part("target_select")
            const swap = part("swap_button")
            compare(source.enabled, data.source)
            compare(target.enabled, data.target)
            compare(swap.enabled, data.swap)
            compare(swap.opacity, data.swap ? 1 : 0.45)
            compare(findChild(source, "chevron").item !== null, data.source)
            // Widths are the window's, so a select disabled for one input keeps its chevron room.
            compare(source.width, win.source_language_button_width)
            compare(target.width, win.target_language_button_width)
            // Every activation of a disabled control does nothing.
            if (!data.source) {
                mouseClick(source)
                A11yProbe.press(source)
                compare(win.language_picker_open, false)
            }
            if (!data.swap) {
                mouseClick(swap)
                A11yProbe.press(swap)
                compare(win.direction_index, 0)
                compare(bar_calls(), [])
            }
        }

        function test_meeting_swap_flips_the_direction_and_back() {
            const swap = part("swap_button")
            compare(part("source_select").value, "中文")
            mouseClick(swap)
            compare(win.direction_index, 1)
            compare(part("source_select").value, "English")
            compare(part("target_select").value, "中文")
            A11yProbe.press(swap)
            compare(win.direction_index, 0)
            compare(part("source_select").value, "中文")
            compare(calls(), ["change_direction(1)", "change_direction(0)"])
        }

        function test_another_direction_swaps_to_zero() {
            win.direction_index = 5
            mouseClick(part("swap_button"))
            compare(win.direction_index, 0)
            compare(calls(), ["change_direction(0)"])
        }

        function test_venue_swap_asks_the_window() {
            win.active_page = 2
            win.venue_route_flag = true
            win.direction_index = 0
            calls().length = 0
            mouseClick(part("swap_button"))
            compare(bar_calls(), ["swap_venue_languages()"])
            compare(win.direction_index, 0)
        }

        function test_selects_open_and_close_the_picker_by_side() {
            const source = part("source_select")
            const target = part("target_select")
            mouseClick(source)
            compare(win.language_picker_open, true)
            compare(win.language_picker_side, 0)
            compare([source.open, target.open], [true, false])
            mouseClick(source)
            compare(win.language_picker_open, false)
            compare([source.open, target.open], [false, false])
            mouseClick(source)
            mouseClick(target)
            compare(win.language_picker_open, true)
            compare(win.language_picker_side, 1)
            compare([source.open, target.open], [false, true])
            // A list opened for a chip slot is no side's.
            win.language_picker_slot_mode = true
            compare([source.open, target.open], [false, false])
        }

        function test_swap_keys_run_once_and_other_keys_travel_on() {
            const scope = createTemporaryObject(scoped_bar_component, win, { root: win })
            const swap = findChild(scope.bar, "swap_button")
            swap.forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(calls(), ["change_direction(1)", "change_direction(0)"])
            compare(scope.keys_seen, 0)
            keyClick(Qt.Key_A)
            compare(scope.keys_seen, 1)
            // Disabled under the focus: the keys stop at the button's cell.
            win.meeting_start_state = 1
            verify(findChild(scope.bar, "swap_cell").activeFocus)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(scope.keys_seen, 1)
            compare(bar_calls().length, 2)
        }

        function test_geometry_and_widths_follow_the_session() {
            const source = part("source_select")
            const target = part("target_select")
            const swap_cell = part("swap_cell")
            const idle_width = bar().width
            compare(bar().height, 36)
            compare(source.x, 0)
            compare(swap_cell.x, source.width + 2)
            compare([swap_cell.width, swap_cell.height], [36, 36])
            compare(target.x, source.width + 40)
            compare(idle_width, source.width + 40 + target.width)
            const icon = part("swap_icon")
            compare([icon.x, icon.y, icon.width, icon.height], [10, 10, 16, 16])
            win.translation_running = true
            compare(bar().width, idle_width - 2 * 20)
            win.translation_running = false
            compare(bar().width, idle_width)
        }

        // A click focuses the button without the keyboard's ring; the next
        // key shows it.
        function test_swap_focus_ring_only_after_a_key() {
            const swap = part("swap_button")
            compare(findChild(swap, "focus_ring").visible, false)
            mouseClick(swap)
            verify(swap.activeFocus)
            compare(findChild(swap, "focus_ring").visible, false)
            keyClick(Qt.Key_F13)
            compare(findChild(swap, "focus_ring").visible, true)
        }

        function test_names_follow_the_language() {
            const swap = part("swap_button")
            compare(A11yProbe.role(swap), Accessible.Button)
            compare(A11yProbe.name(swap), "互换语言")
            compare(A11yProbe.name(part("source_select")), "我说 中文")
            compare(A11yProbe.name(part("target_select")), "对方说 English")
            Lang.select_language("en")
            compare(A11yProbe.name(swap), "Swap languages")
            compare(A11yProbe.name(part("source_select")), "I speak 中文")
            compare(A11yProbe.name(part("target_select")), "They speak English")
        }

        function test_venue_texts() {
            win.active_page = 2
            win.venue_source_languages = ["日本語", "中文"]
            win.venue_source_language_index = 0
            win.venue_target_language_index = -1
            compare(A11yProbe.name(part("source_select")), "输入 日本語")
            compare(A11yProbe.name(part("target_select")), "输出 请选择目标语言")
            Lang.select_language("en")
            compare(A11yProbe.name(part("target_select")), "Output Choose a target language")
        }

        function test_swap_icon_ink_per_scheme_data() {
            return [{ tag: "light", dark: false, ink: "#111111" }, { tag: "dark", dark: true, ink: "#ececec" }]
        }
        function test_swap_icon_ink_per_scheme(data) {
            Theme.dark = data.dark
            verify(Qt.colorEqual(part("swap_icon").stroke_color, data.ink))
        }
    }
}
