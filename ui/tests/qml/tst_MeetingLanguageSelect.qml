import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The meeting language select on the real root, opened and closed by the
// meeting language settings' rules: row heights closed and open, the
// option list and its rows, the two fixed choices, the window's own scroll
// bar, keys, focus halo and what a screen reader meets.
Item {
    id: scene
    width: 720
    height: 700

    TestCase {
        name: "MeetingLanguageSelect"
        when: windowShown

        Component {
            id: host_component
            Item {
                id: host
                anchors.fill: parent
                property alias win: root
                property alias select: speak_select
                property alias keys: key_scope

                MainRoot {
                    id: root
                    anchors.fill: parent
                    bridge: RecordingBridge {}
                }
                KeyScope {
                    id: key_scope
                    width: 660
                    height: 560
                    Rectangle {
                        anchors.fill: parent
                        color: Theme.background
                    }
                    MeetingLanguageSelect {
                        id: speak_select
                        objectName: "speak_select"
                        x: 28
                        width: 600
                        title: Tr.t("我说", "I speak")
                        description: Tr.t("你讲话用的语言", "The language you speak")
                        value_text: root.source_language_label
                        enabled: !root.translation_running
                        open: root.meeting_select_open_side === 0
                        current_index: root.direction_index
                        hint_text: root.service_index === 0
                            ? Tr.t("需要其他语言请选择其他模型", "Choose another model if you need other languages.") : ""
                        first_choice_text: root.chinese_language_label
                        second_choice_text: root.english_language_label
                        // The settings page's owner rules for the "I speak" select.
                        onClicked: root.meeting_select_open_side = root.meeting_select_open_side === 0 ? -1 : 0
                        onOption_chosen: row => {
                            root.meeting_select_open_side = -1
                            if (root.language_list_mode) {
                                root.set_meeting_language_pair(0, row)
                                return
                            }
                            if (row !== root.direction_index) {
                                root.direction_index = row
                                root.change_direction(row)
                            }
                        }
                    }
                }
            }
        }

        property var host: null
        property var select: null
        property var win: null

        function init() {
            failOnWarning(/.*/)
            host = createTemporaryObject(host_component, scene)
            select = host.select
            win = host.win
            // The root's first start-up write replaces the default.
            win.service_index = 1
        }

        function cleanup() {
            Platform.is_windows = false
            Theme.dark = false
            Lang.select_language("")
        }

        function part(name) {
            return findChild(select, name)
        }
        function panel() {
            return part("option_panel").item
        }
        function option_rows() {
            const list = findChild(panel(), "option_list").item
            const rows = []
            for (let i = 0; i < list.contentItem.children.length; ++i) {
                const child = list.contentItem.children[i]
                if (child.title !== undefined)
                    rows.push(child)
            }
            return rows.sort((a, b) => a.y - b.y)
        }
        function options_of(count) {
            const names = ["中文", "English", "日本語", "한국어", "Deutsch", "Français", "Español", "Italiano"]
            const list = []
            for (let i = 0; i < count; ++i)
                list.push(names[i % names.length] + (i >= names.length ? " " + i : ""))
            return list
        }
        function all_on(count) {
            return new Array(count).fill(true)
        }

        function test_row_height_closed_and_open_data() {
            // An empty description takes no line (M 38); one line of 12 px is 18 high (M 41).
            return [
                { tag: "no options", options: 0, hint: "", description: "", list: 82 },
                { tag: "seven options", options: 7, hint: "", description: "", list: 288 },
                { tag: "eight options", options: 8, hint: "", description: "", list: 320 },
                { tag: "thirty options", options: 30, hint: "", description: "", list: 320 },
                { tag: "no options, hint", options: 0, hint: "x", description: "", list: 82 },
                { tag: "eight options, hint", options: 8, hint: "x", description: "你讲话用的语言", list: 320 },
            ]
        }
        function test_row_height_closed_and_open(data) {
            select.description = data.description
            select.options = options_of(data.options)
            select.hint_text = data.hint
            const m = data.description === "" ? 38 : 41
            const box_y = (m + 24 - 38) / 2
            const hint_height = data.hint === "" ? 0 : 18 + 17
            compare(select.height, m + 25)
            compare(part("divider").y, m + 24)
            compare(part("box").y, box_y)
            compare(part("box").x, 600 - 260)
            compare(part("option_panel").item, null)

            select.open = true
            compare(select.panel_height, data.list + hint_height)
            compare(select.height, box_y + 38 + 6 + data.list + hint_height + 13)
            compare(part("divider").y, select.height - 1)
            const loader = part("option_panel")
            compare(loader.x, 340)
            compare(loader.y, box_y + 44)
            compare(panel().height, data.list + hint_height)
            const hint = findChild(panel(), "panel_hint")
            compare(hint.active, data.hint !== "")
            if (data.hint !== "") {
                compare(hint.y, data.list)
                compare(hint.item.height, hint_height)
                compare(findChild(hint.item, "rule").x, 8)
                compare(findChild(hint.item, "hint").y, 9)
            }
            compare(findChild(panel(), "two_choice_menu").active, data.options === 0)
            compare(findChild(panel(), "option_list").active, data.options > 0)

            select.open = false
            compare(select.height, m + 25)
        }

        function test_a_wrapped_description_pushes_the_box_down() {
            select.description = "会议里其他人讲话用的语言 ".repeat(12)
            const lines = part("description").lineCount
            verify(lines > 1)
            const m = lines * 18 + 23
            compare(select.height, m + 25)
            compare(part("box").y, (m + 24 - 38) / 2)
        }

        function test_clearing_the_hint_shrinks_the_open_row() {
            win.service_index = 0
            win.meeting_select_open_side = 0
            const open_height = select.height
            verify(findChild(panel(), "panel_hint").active)
            win.service_index = 1
            compare(findChild(panel(), "panel_hint").active, false)
            compare(select.height, open_height - 35)
        }

        function test_option_rows_follow_the_select_data() {
            return [
                { tag: "all on", enabled_list: all_on(8), select_on: true, on: [0, 1, 2, 3, 4, 5, 6, 7] },
                { tag: "short list", enabled_list: [true, false, true], select_on: true, on: [0, 2] },
                { tag: "empty list", enabled_list: [], select_on: true, on: [] },
                { tag: "select off", enabled_list: all_on(8), select_on: false, on: [] },
            ]
        }
        function test_option_rows_follow_the_select(data) {
            select.options = options_of(8)
            select.option_enabled = data.enabled_list
            select.current_index = 1
            win.translation_running = !data.select_on
            win.meeting_select_open_side = 0
            const rows = option_rows()
            compare(rows.length, 8)
            const spy = createTemporaryObject(spy_component, scene, { target: select, signalName: "option_chosen" })
            for (let i = 0; i < rows.length; ++i) {
                compare(rows[i].x, 4)
                compare(rows[i].y, 4 + 40 * i)
                compare(rows[i].width, 252)
                compare(rows[i].height, 40)
                compare(rows[i].title, options_of(8)[i])
                compare(rows[i].selected, i === 1)
                compare(rows[i].enabled, data.on.indexOf(i) >= 0, "row " + i)
                compare(A11yProbe.role(rows[i]), Accessible.Button)
                // A screen reader's press on a row that is off reports nothing.
                if (!rows[i].enabled)
                    A11yProbe.press(rows[i])
            }
            compare(spy.count, 0)
            compare(part("value").color, data.select_on ? Theme.text : Theme.text_muted)
        }

        function test_a_chosen_row_closes_the_panel_and_goes_to_the_window() {
            win.language_list_mode = true
            select.options = options_of(5)
            select.option_enabled = all_on(5)
            win.meeting_select_open_side = 0
            const rows = option_rows()
            mouseClick(rows[3])
            compare(win.meeting_select_open_side, -1)
            compare(part("option_panel").item, null)
            compare(win.bridge.calls, ["set_meeting_language_pair(0, 3)"])
            compare(select.current_index, 0)
        }

        function test_new_options_relabel_the_rows_and_the_mark_follows() {
            select.options = options_of(4)
            select.option_enabled = all_on(4)
            select.current_index = 2
            win.meeting_select_open_side = 0
            select.options = ["A", "B", "C"]
            const rows = option_rows()
            compare(rows.map(row => row.title), ["A", "B", "C"])
            compare(rows.map(row => row.selected), [false, false, true])
            select.current_index = -1
            compare(rows.map(row => row.selected), [false, false, false])
            select.current_index = 3
            compare(rows.map(row => row.selected), [false, false, false])
        }

        function test_a_row_wider_than_the_list_keeps_its_text() {
            select.options = ["中文", "A language whose own name is far too long for a 252 px row"]
            select.option_enabled = all_on(2)
            win.meeting_select_open_side = 0
            const rows = option_rows()
            verify(rows[1].implicitWidth > 252)
            compare(rows[1].width, rows[1].implicitWidth)
            compare(rows[0].width, 252)
            compare(findChild(panel(), "option_list").item.contentWidth, rows[1].implicitWidth + 8)
        }

        function test_the_window_scroll_bar_shows_while_the_options_overflow() {
            // The program sets the platform flag at start; the scroll-bar
            // style follows it once the loop turns.
            win.is_windows = true
            wait(0)
            compare(ScrollBarStyle.policy, 1)
            select.options = options_of(7)
            select.option_enabled = all_on(7)
            win.meeting_select_open_side = 0
            const list = findChild(panel(), "option_list").item
            compare(list.height, 288)
            compare(findChild(list, "classic_scroll_bar").item, null)

            select.options = options_of(8)
            compare(list.height, 320)
            compare(list.contentHeight, 328)
            const bar = findChild(list, "classic_scroll_bar").item
            verify(bar)
            compare(bar.x, 245)
            compare(bar.y, 0)
            compare(bar.height, 320)
            compare(bar.maximum, 8)
            mouseClick(findChild(bar, "down_arrow"))
            compare(bar.value, -8)
            compare(list.contentY, 8)
            mouseClick(findChild(bar, "down_arrow"))
            compare(bar.value, -8)

            select.options = options_of(20)
            compare(list.height, 320)
            compare(bar.maximum, 808 - 320)
            for (let i = 0; i < 20; ++i)
                mouseClick(findChild(bar, "down_arrow"))
            compare(bar.value, -bar.maximum)
            compare(list.contentY, bar.maximum)
            list.contentY = 40
            compare(bar.value, -40)

            select.options = options_of(3)
            compare(findChild(list, "classic_scroll_bar").item, null)
        }

        function test_two_choices_data() {
            return [
                { tag: "current 0", current: 0, selected: [true, false] },
                { tag: "current 1", current: 1, selected: [false, true] },
                { tag: "current -1", current: -1, selected: [false, false] },
                { tag: "current 2", current: 2, selected: [false, false] },
            ]
        }
        function test_two_choices(data) {
            select.current_index = data.current
            select.open = true
            const menu = findChild(panel(), "two_choice_menu").item
            const first = findChild(menu, "first_choice")
            const second = findChild(menu, "second_choice")
            compare([first.x, first.y, first.width, first.height], [4, 4, 252, 34])
            compare([second.x, second.y, second.width, second.height], [4, 40, 252, 34])
            compare(first.text, "中文")
            compare(second.text, win.english_language_label)
            compare([first.selected, second.selected], data.selected)
            compare(A11yProbe.role(second), Accessible.Button)
            const spy = createTemporaryObject(spy_component, scene, { target: select, signalName: "option_chosen" })
            mouseClick(second)
            mouseClick(first)
            compare(spy.count, 2)
            compare(spy.signalArguments[0][0], 1)
            compare(spy.signalArguments[1][0], 0)
        }

        function test_an_english_choice_turns_the_direction_once() {
            win.meeting_select_open_side = 0
            mouseClick(findChild(findChild(panel(), "two_choice_menu").item, "second_choice"))
            compare(win.meeting_select_open_side, -1)
            compare(win.direction_index, 1)
            compare(win.bridge.calls, ["change_direction(1)"])
            win.meeting_select_open_side = 0
            mouseClick(findChild(findChild(panel(), "two_choice_menu").item, "second_choice"))
            compare(win.bridge.calls, ["change_direction(1)"])
        }

        function test_empty_choice_labels_stay_clickable_and_options_replace_the_menu() {
            select.first_choice_text = ""
            select.open = true
            const spy = createTemporaryObject(spy_component, scene, { target: select, signalName: "option_chosen" })
            mouseClick(findChild(findChild(panel(), "two_choice_menu").item, "first_choice"))
            compare(spy.count, 1)
            select.options = ["中文"]
            compare(findChild(panel(), "two_choice_menu").item, null)
            compare(findChild(panel(), "option_list").item.height, 48)
            compare(spy.count, 1)
        }

        function test_a_disabled_select_reports_nothing() {
            select.open = true
            win.translation_running = true
            const spy = createTemporaryObject(spy_component, scene, { target: select, signalName: "option_chosen" })
            const clicks = createTemporaryObject(spy_component, scene, { target: select, signalName: "clicked" })
            const menu = findChild(panel(), "two_choice_menu").item
            mouseClick(findChild(menu, "first_choice"))
            A11yProbe.press(findChild(menu, "second_choice"))
            mouseClick(part("box"))
            A11yProbe.press(part("box"))
            compare(spy.count, 0)
            compare(clicks.count, 0)
        }

        function test_keys_open_and_others_pass_on() {
            const clicks = createTemporaryObject(spy_component, scene, { target: select, signalName: "clicked" })
            compare(part("focus_halo").visible, false)
            select.focus_box()
            compare(part("focus_halo").visible, true)
            keyClick(Qt.Key_Space)
            compare(win.meeting_select_open_side, 0)
            keyClick(Qt.Key_Return)
            compare(win.meeting_select_open_side, -1)
            compare(clicks.count, 2)
            compare(host.keys.keys_seen, 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_A)
            compare(host.keys.keys_seen, 3)
            compare(clicks.count, 2)
            // Tab leaves the box: the halo goes with the focus.
            keyClick(Qt.Key_Tab)
            compare(part("focus_halo").visible, false)
        }

        function test_a_click_toggles_the_panel_through_the_owner() {
            mouseClick(part("box"))
            compare(win.meeting_select_open_side, 0)
            verify(panel())
            mouseClick(part("box"))
            compare(win.meeting_select_open_side, -1)
            compare(panel(), null)
        }

        function test_screen_reader_meets_a_named_combo_box() {
            const box = part("box")
            compare(A11yProbe.role(box), Accessible.ComboBox)
            compare(A11yProbe.name(box), "我说")
            compare(A11yProbe.description(box), "中文")
            verify(A11yProbe.press(box))
            compare(win.meeting_select_open_side, 0)
            verify(Lang.select_language("en"))
            compare(A11yProbe.name(box), "I speak")
            compare(A11yProbe.name(part("description")), "The language you speak")
            compare(A11yProbe.nodes(select).filter(node => node.name === "Mg").length, 0)
        }

        function test_colours_follow_the_scheme() {
            const box = part("box")
            compare(box.color, "#ffffff")
            compare(box.border.color, "#e5e5e5")
            compare(part("divider").color, "#e5e5e5")
            compare(part("title").color, "#111111")
            compare(part("description").color, "#6b6b6b")
            select.focus_box()
            compare(part("focus_halo").border.color, "#4d2f6feb")
            // Focus shows only as the halo.
            compare(box.border.color, "#e5e5e5")
            Theme.dark = true
            compare(box.color, "#2a2a2a")
            compare(box.border.color, "#363636")
            compare(part("focus_halo").border.color, "#4d5a8cf0")
            compare(part("title").color, "#ececec")
            compare(part("description").color, "#a1a1a1")
        }

        function test_grab_open_with_eight_options() {
            win.is_windows = true
            wait(0)
            win.service_index = 0
            select.options = options_of(8)
            select.option_enabled = [true, true, true, true, true, true, false, false]
            select.current_index = 1
            win.meeting_select_open_side = 0
            for (const scheme of ["light", "dark"]) {
                Theme.dark = scheme === "dark"
                for (const language of ["zh", "en"]) {
                    verify(Lang.select_language(language === "en" ? "en" : ""))
                    let saved = false
                    host.keys.grabToImage(result => saved = result.saveToFile(
                        "meeting-language-select-" + scheme + "-" + language + ".png"))
                    tryVerify(() => saved)
                }
            }
        }

        Component {
            id: spy_component
            SignalSpy {}
        }
    }
}
