import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The main view on the real root, as the window's first layer shows it:
// page switching, the sidebar's layout, entries, recent sessions, device
// status and toggles, the records header and the panes' colours.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "MainView"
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
            scene.width = 1280
            scene.height = 880
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            verify(view() !== null)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function view() {
            return findChild(win, "MainView").item
        }

        function item(name) {
            settle()
            return findChild(view(), name)
        }

        function records(count, title) {
            const rows = []
            for (let i = 0; i < count; ++i)
                rows.push({ "day_label": "今天", "record_id": "r" + i, "summary": "", "title": title === undefined ? "Session " + i : title,
                            "first_of_day": i === 0 })
            return TestRows.make(win, "RecordRows", rows)
        }

        // The recent rows, top to bottom.
        function recent_rows() {
            settle()
            const column = item("recent_rows")
            const rows = []
            for (let i = 0; i < column.children.length; ++i)
                if (column.children[i].objectName === "MainViewRow")
                    rows.push(column.children[i])
            return rows
        }

        function session_page() {
            return item("MeetingTranslationPage")
        }

        function y_in_view(piece) {
            return piece.mapToItem(view(), 0, 0).y
        }

        function test_active_page_selects_the_page_area_data() {
            return [{ tag: "meeting", page: 0, session: true, history: false },
                    { tag: "history", page: 1, session: false, history: true },
                    { tag: "venue", page: 2, session: true, history: false },
                    { tag: "other", page: 3, session: false, history: false }]
        }
        function test_active_page_selects_the_page_area(data) {
            win.active_page = data.page
            compare(session_page() !== null, data.session)
            if (data.session)
                compare(session_page().page, data.page)
            compare(item("MainViewPart2") !== null, data.history)
            compare(item("MainViewPart") !== null, data.history)
            compare(item("history_empty_slot").item !== null, data.history)
            compare(item("sidebar").width, 252)
            for (const page of [0, 1, 2])
                compare(item("page_entry_" + page).selected, page === data.page)
        }

        function test_each_switch_between_meeting_and_venue_builds_a_new_page() {
            const first = session_page()
            win.active_page = 2
            const venue = session_page()
            verify(venue !== first)
            compare(venue.page, 2)
            win.active_page = 0
            verify(session_page() !== venue)
            compare(session_page().page, 0)
        }

        function test_history_shows_the_empty_state_or_the_list() {
            win.active_page = 1
            verify(item("history_empty_slot").item !== null)
            verify(item("history_page_slot").item === null)
            win.records_search_text = "x"
            verify(item("history_empty_slot").item === null)
            verify(item("history_page_slot").item !== null)
            win.records_search_text = ""
            win.records_list = records(1)
            verify(item("history_page_slot").item !== null)
            win.records_list = records(0)
            verify(item("history_empty_slot").item !== null)
            verify(item("history_page_slot").item === null)
            // Header 52, divider 1, the rest to the empty state.
            compare(y_in_view(item("MainViewPart")), 52)
            compare(item("history_empty_slot").item.height, 880 - 53)
        }

        function test_sidebar_rows_sit_where_the_layout_puts_them() {
            compare(item("sidebar").width, 252)
            compare(item("page_area").x, 252)
            compare(item("page_area").width, 1280 - 252)
            compare(view().page_width, 1280 - 252)
            compare(y_in_view(item("sidebar_footer_row")), 834)
            compare(y_in_view(item("device_status_row")), 834 - 2 - 36)
            compare(y_in_view(item("page_entry_0")), 44 + 40 + 2)
            compare(item("settings_entry").width, 148)
            compare(item("language_button").x, 150)
            compare(item("theme_button").x, 192)
            compare(item("wordmark").x, 44)
            compare(item("logo").x, 10)
        }

        function test_recent_rows_follow_the_entries_and_shrink_the_spacer_data() {
            return [{ tag: "none", count: 0 }, { tag: "five", count: 5 }]
        }
        function test_recent_rows_follow_the_entries_and_shrink_the_spacer(data) {
            const empty_spacer = item("sidebar_spacer").height
            win.recent_records = records(data.count)
            compare(item("MainViewRecentText") !== null, data.count > 0)
            const below_history = y_in_view(item("page_entry_1")) + 36 + 2
            if (data.count > 0) {
                compare(y_in_view(item("MainViewRecentText")), below_history)
                compare(item("MainViewRecentText").height, 38)
            }
            const rows = recent_rows()
            compare(rows.length, data.count)
            for (let i = 0; i < rows.length; ++i) {
                compare(rows[i].height, 34)
                compare(rows[i].width, 232)
                compare(y_in_view(rows[i]), below_history + 40 + 36 * i)
            }
            compare(item("sidebar_spacer").height, empty_spacer - (data.count > 0 ? 40 + 36 * data.count : 0))
            compare(y_in_view(item("sidebar_footer_row")), 834)
        }

        function test_recent_heading_exists_only_with_rows() {
            win.recent_records = records(1)
            compare(item("MainViewRecentText").text, "最近")
            Lang.select_language("en")
            compare(item("MainViewRecentText").text, "Recent")
            win.recent_records = records(0)
            compare(item("MainViewRecentText"), null)
        }

        function test_recent_row_is_selected_only_on_the_history_page() {
            win.recent_records = records(2)
            win.selected_record_id = "r1"
            const rows = recent_rows()
            verify(!rows[0].selected && !rows[1].selected)
            win.active_page = 1
            verify(!rows[0].selected && rows[1].selected)
            win.selected_record_id = "r0"
            verify(rows[0].selected && !rows[1].selected)
            win.active_page = 2
            verify(!rows[0].selected && !rows[1].selected)
        }

        function test_recent_row_switches_to_history_then_opens_the_record() {
            win.recent_records = records(3)
            mouseClick(recent_rows()[2])
            compare(win.active_page, 1)
            const opened = win.bridge.calls_of("open_record")
            compare(opened.length, 1)
            compare(opened[0].args, ["r2"])
            compare(opened[0].page, 1)
            // The row leaves the selection to the program.
            compare(win.selected_record_id, "")
        }

        function test_recent_row_with_an_empty_title_keeps_its_height() {
            win.recent_records = records(1, "")
            compare(recent_rows()[0].height, 34)
        }

        function test_recent_titles_are_plain_text() {
            win.recent_records = records(1, "<b>x</b>")
            const label = findChild(recent_rows()[0], "label")
            compare(label.textFormat, Text.PlainText)
            compare(label.text, "<b>x</b>")
        }

        function test_page_entries_write_their_page() {
            for (const page of [2, 1, 0]) {
                mouseClick(item("page_entry_" + page))
                compare(win.active_page, page)
            }
            compare(item("page_entry_2").text, "会场口译")
            Lang.select_language("en")
            compare(item("page_entry_2").text, "Venue interpretation")
            compare(item("wordmark").text, "Kelvra")
        }

        function test_device_status_text_and_dot_data() {
            return [
                { tag: "windows ready light", windows: true, missing: false, dark: false, zh: "虚拟声卡已就绪",
                  en: "Virtual devices ready", dot: "#17a34a" },
                { tag: "windows missing dark", windows: true, missing: true, dark: true, zh: "虚拟声卡未安装",
                  en: "Virtual devices missing", dot: "#e8c14a" },
                { tag: "linux ready dark", windows: false, missing: false, dark: true, zh: "虚拟声卡已就绪",
                  en: "Virtual devices ready", dot: "#3ec46d" },
                { tag: "linux missing light", windows: false, missing: true, dark: false, zh: "虚拟声卡未安装",
                  en: "Virtual devices missing", dot: "#eab308" },
                { tag: "sound server down light", windows: true, missing: true, server_down: true, dark: false,
                  zh: "声音服务器未运行", en: "Sound server is not running", dot: "#eab308" }]
        }
        function test_device_status_text_and_dot(data) {
            win.is_windows = data.windows
            win.sound_server_down = data.server_down === true
            win.virtual_devices_missing = data.missing
            Theme.dark = data.dark
            const text = findChild(item("device_status_row"), "status_text")
            compare(text.text, data.zh)
            verify(Qt.colorEqual(findChild(item("device_status_row"), "status_dot").color, data.dot))
            verify(Qt.colorEqual(text.color, data.dark ? "#a1a1a1" : "#6b6b6b"))
            Lang.select_language("en")
            compare(text.text, data.en)
            compare(A11yProbe.name(text), data.en)
        }

        // The page is written before the window opens, so the settings
        // window never shows the page it had before.
        function test_status_row_and_settings_entry_write_the_page_before_opening_data() {
            return [{ tag: "status row", name: "device_status_row", page: 1 },
                    { tag: "settings", name: "settings_entry", page: 0 }]
        }
        function test_status_row_and_settings_entry_write_the_page_before_opening(data) {
            win.settings_page = 3
            let page_when_opened = -1
            const watch = () => page_when_opened = win.settings_page
            win.settings_openChanged.connect(watch)
            mouseClick(item(data.name))
            win.settings_openChanged.disconnect(watch)
            compare(page_when_opened, data.page)
            verify(win.settings_open)
            compare(win.active_page, 0)
            verify(!item("settings_entry").selected)
        }

        function test_toggles_flip_then_tell_the_program_data() {
            return [{ tag: "language", button: "language_button", callback: "change_interface_language" },
                    { tag: "theme", button: "theme_button", callback: "save_dark_mode" }]
        }
        function test_toggles_flip_then_tell_the_program(data) {
            const value = () => data.tag === "language" ? win.ui_english : Theme.dark
            mouseClick(item(data.button))
            verify(value())
            mouseClick(item(data.button))
            verify(!value())
            compare(win.bridge.calls_of(data.callback).map(call => call.args), [[true], [false]])
        }

        function test_toggles_show_the_other_choice() {
            compare(item("language_button").Accessible.name, "EN")
            compare(findChild(item("language_button"), "text").text, "EN")
            compare(item("theme_button").icon, "moon")
            compare(A11yProbe.name(item("theme_button")), "外观")
            win.ui_english = true
            Theme.dark = true
            Lang.select_language("en")
            compare(A11yProbe.name(item("language_button")), "中")
            compare(item("theme_button").icon, "sun")
            compare(A11yProbe.name(item("theme_button")), "Appearance")
            verify(Qt.colorEqual(findChild(item("theme_button"), "glyph").stroke_color, "#ececec"))
        }

        // Space and Return act only with the focus; other keys travel on.
        function test_keys_act_only_on_the_focused_control_data() {
            return [{ tag: "language", name: "language_button" }, { tag: "theme", name: "theme_button" },
                    { tag: "history entry", name: "page_entry_1" }, { tag: "settings", name: "settings_entry" }]
        }
        function test_keys_act_only_on_the_focused_control(data) {
            const control = item(data.name)
            keyClick(Qt.Key_Space)
            compare(win.bridge.calls.length, 0)
            compare(win.active_page, 0)
            verify(!win.settings_open)
            control.forceActiveFocus()
            verify(findChild(control, "focus_ring").visible)
            keyClick(Qt.Key_A)
            compare(win.bridge.calls.length, 0)
            keyClick(Qt.Key_Return)
            const acted = win.bridge.calls.length === 1 || win.active_page === 1 || win.settings_open
            verify(acted)
        }

        function test_screen_reader_sees_buttons_and_the_logo() {
            win.recent_records = records(1)
            for (const [name, label] of [["page_entry_0", "会议翻译"], ["page_entry_2", "会场口译"],
                                         ["page_entry_1", "历史记录"], ["settings_entry", "设置"],
                                         ["language_button", "EN"], ["theme_button", "外观"]]) {
                compare(A11yProbe.role_name(item(name)), "Button", name)
                compare(A11yProbe.name(item(name)), label, name)
                compare(A11yProbe.actions(item(name)).filter(action => action === "Press").length, 1, name)
            }
            compare(A11yProbe.name(recent_rows()[0]), "Session 0")
            compare(A11yProbe.role_name(item("logo")), "Graphic")
            compare(A11yProbe.role_name(item("wordmark")), "StaticText")
            compare(A11yProbe.name(item("MainViewRecentText")), "最近")
            verify(A11yProbe.press(item("page_entry_1")))
            compare(win.active_page, 1)
            verify(A11yProbe.press(recent_rows()[0]))
            compare(win.bridge.calls_of("open_record").length, 1)
            verify(A11yProbe.press(item("theme_button")))
            verify(Theme.dark)
        }

        function test_records_header_note_is_16_from_the_right_data() {
            return [{ tag: "zh", language: "", title: "历史记录", note: "记录只保存在本机" },
                    { tag: "en", language: "en", title: "History", note: "Stored only on this device" }]
        }
        function test_records_header_note_is_16_from_the_right(data) {
            Lang.select_language(data.language)
            win.active_page = 1
            const header = item("MainViewPart2")
            const note = findChild(header, "history_note")
            const title = findChild(header, "history_title")
            compare(header.height, 52)
            compare(title.text, data.title)
            compare(note.text, data.note)
            compare(title.mapToItem(header, 0, 0).x, 22)
            // The layout rounds the measured widths to whole pixels.
            fuzzyCompare(note.mapToItem(header, 0, 0).x + note.width, header.width - 16, 1)
            compare(note.height, 52)
            compare(note.font.pixelSize, 12)
            compare(title.font.pixelSize, 16)
            compare(A11yProbe.role_name(note), "StaticText")
        }

        function test_narrow_page_keeps_the_header_minimum() {
            win.active_page = 1
            const header = item("MainViewPart2")
            const minimum = header.minimum_width
            scene.width = 252 + 100
            settle()
            compare(item("page_area").width, minimum)
            compare(findChild(header, "history_note").truncated, false)
        }

        function test_panes_take_the_scheme_colours_data() {
            return [{ tag: "light", dark: false, sidebar: "#f1f1f1", page: "#fafafa", separator: "#e5e5e5" },
                    { tag: "dark", dark: true, sidebar: "#101010", page: "#1f1f1f", separator: "#363636" }]
        }
        function test_panes_take_the_scheme_colours(data) {
            Theme.dark = data.dark
            win.active_page = 1
            settle()
            const image = grabImage(view())
            verify(Qt.colorEqual(image.pixel(5, 5), data.sidebar))
            verify(Qt.colorEqual(image.pixel(1270, 5), data.page))
            verify(Qt.colorEqual(image.pixel(1270, 52), data.separator))
            verify(Qt.colorEqual(image.pixel(100, y_in_view(item("sidebar_separator"))), data.separator))
            verify(Qt.colorEqual(item("wordmark").color, data.dark ? "#ececec" : "#111111"))
        }

        function test_main_view_goes_with_the_guide_and_comes_back_fresh() {
            win.active_page = 2
            const old_view = view()
            win.onboarding_open = true
            compare(view(), null)
            win.onboarding_open = false
            verify(view() !== old_view)
            compare(session_page().page, 2)
        }
    }
}
