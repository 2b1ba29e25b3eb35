import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The records page on the real root: the search field and what it reports,
// the list and its rows, the no-match note and its Clear, and the right
// side's hint or detail.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "HistoryPage"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                active_page: 1
                bridge: PageRecordingBridge {}
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        function init() {
            failOnWarning(/.*/)
            scene.height = 880
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function rows(list) {
            return TestRows.make(win, "RecordRows", list.map(row => ({
                "day_label": row[0], "record_id": row[1], "title": row[2], "summary": row[3],
                "first_of_day": row[4] })))
        }

        // Three sessions of today and one of yesterday.
        function four_records() {
            return rows([["Today", "a", "Weekly sync", "Gemini Live · 09:00 · 30 min", true],
                         ["Today", "b", "Design review", "Gemini Live · 11:00 · 45 min", false],
                         ["Today", "c", "Standup", "Gemini Live · 14:00 · 10 min", false],
                         ["Yesterday", "d", "Retro", "Gemini Live · 16:00 · 60 min", true]])
        }

        function page() {
            polish.settle(this, scene)
            const view = findChild(win, "MainView").item
            return view ? findChild(view, "history_page_slot").item : null
        }

        function part(name) {
            return findChild(page(), name)
        }

        function input() {
            return part("history_search_field").input
        }

        function record_rows() {
            const list = part("history_record_list")
            const found = []
            for (let i = 0; i < list.count; ++i)
                found.push(list.itemAtIndex(i))
            return found
        }

        function type_text(text) {
            for (const character of text)
                keyClick(character)
        }

        function searches() {
            return win.bridge.calls_of("search_records").map(call => call.args[0])
        }

        // Deleting the open record by keys: the program drops it, clears the
        // selection and lists the rest; the keys go to the record that took
        // its place (the one before it when it was last), to the search
        // field when the search has nothing left, and to the empty page's
        // button when nothing is stored any more.
        function test_focus_after_a_delete_data() {
            const all = [["Today", "a", "Weekly sync", "09:00", true], ["Today", "b", "Design review", "11:00", false],
                         ["Today", "c", "Standup", "14:00", false]]
            return [{ tag: "the middle one", records: all, deleted: "b", focus: "c" },
                    { tag: "the last one", records: all, deleted: "c", focus: "b" },
                    { tag: "the first one, English", records: all, deleted: "a", focus: "b", english: true },
                    { tag: "the only match of a search", records: [all[2]], search: "stand", deleted: "c",
                      focus: "search" },
                    { tag: "the only record", records: [all[0]], deleted: "a", focus: "empty" }]
        }
        function test_focus_after_a_delete(data) {
            if (data.english)
                Lang.select_language("en")
            win.bridge.on_invoke = (name, args) => {
                if (name === "delete_record") {
                    win.selected_record_id = ""
                    win.records_list = rows(data.records.filter(row => row[1] !== args[0]))
                }
            }
            win.records_search_text = data.search || ""
            win.records_list = rows(data.records)
            win.selected_record_id = data.deleted
            polish.settle(this, scene)
            const delete_button = findChild(part("history_detail_slot").item, "delete_button")
            delete_button.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            polish.settle(this, scene)
            const confirm = findChild(findChild(win, "ConfirmDialogs").item, "confirm_delete_button")
            confirm.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            polish.settle(this, scene)
            wait(0)
            compare(win.bridge.calls_of("delete_record").map(call => call.args[0]), [data.deleted])
            verify(!win.confirm_dialog_open)
            const focused = scene.Window.activeFocusItem
            if (data.focus === "search") {
                compare(focused, input())
            } else if (data.focus === "empty") {
                compare(focused, findChild(findChild(findChild(win, "MainView").item, "history_empty_slot").item,
                                           "start_meeting_button"))
            } else {
                verify(focused !== null && focused.record_id === data.focus,
                       "the focus is on " + (focused ? focused.record_id || focused : "nothing"))
            }
        }

        function test_typing_reports_every_edit_raw() {
            win.records_list = four_records()
            page().focus_search_field()
            type_text("a")
            type_text("b")
            compare(searches(), ["a", "ab"])
            compare(win.records_search_text, "ab")
            keyClick(Qt.Key_Space)
            compare(searches(), ["a", "ab", "ab "])
            // Return is the field's own business: nothing more is asked.
            keyClick(Qt.Key_Return)
            compare(searches().length, 3)
        }

        function test_clear_button_searches_empty_once() {
            win.records_list = four_records()
            win.records_search_text = "sync"
            compare(input().text, "sync")
            compare(searches(), [])
            mouseClick(findChild(part("history_search_field"), "clear_button").item)
            compare(searches(), [""])
            compare(win.records_search_text, "")
            compare(findChild(part("history_search_field"), "clear_button").item, null)
            // The program's later writes still reach the field.
            win.records_search_text = "retro"
            compare(input().text, "retro")
            compare(searches(), [""])
        }

        function test_search_field_texts_data() {
            return [{ tag: "zh", language: "", placeholder: "搜索标题或字幕内容", name: "搜索历史记录" },
                    { tag: "en", language: "en", placeholder: "Search titles or captions", name: "Search history" }]
        }
        function test_search_field_texts(data) {
            win.records_list = four_records()
            Lang.select_language(data.language)
            const field = part("history_search_field")
            compare(findChild(field, "placeholder").text, data.placeholder)
            compare(A11yProbe.name(input()), data.name)
            compare(field.mapToItem(page(), 0, 0), Qt.point(12, 12))
            compare(field.width, 275)
            compare(field.height, 39)
            verify(findChild(field, "search_icon").item !== null)
        }

        function test_frame_geometry_and_colours_data() {
            return [{ tag: "light", dark: false, pane: "#fafafa", line: "#e5e5e5" },
                    { tag: "dark", dark: true, pane: "#1f1f1f", line: "#363636" }]
        }
        function test_frame_geometry_and_colours(data) {
            win.records_list = four_records()
            Theme.dark = data.dark
            const left = part("history_left_column")
            const right = part("history_right_side")
            compare([left.x, left.width, left.height], [0, 300, page().height])
            compare([part("history_divider").x, part("history_divider").width], [299, 1])
            compare([right.x, right.width], [300, page().width - 300])
            verify(Qt.colorEqual(left.color, data.pane))
            verify(Qt.colorEqual(right.color, data.pane))
            verify(Qt.colorEqual(part("history_divider").color, data.line))
            const list = part("history_record_list")
            compare(list.mapToItem(left, 0, 0), Qt.point(8, 63))
            compare(list.width, 283)
            compare(list.height, page().height - 63)
            compare(page().minimum_width, 300)
        }

        function test_rows_take_95_with_their_day_and_61_without() {
            Lang.select_language("en")
            win.records_list = four_records()
            const found = record_rows()
            compare(found.map(row => row.height), [95, 61, 61, 95])
            compare(found.map(row => row.y), [0, 95, 156, 217])
            compare(part("history_record_list").contentHeight, 312)
            compare(found.map(row => findChild(row, "day_header").item !== null), [true, false, false, true])
            compare(findChild(found[3], "day_label").text, "Yesterday")
            compare(findChild(found[0], "card").y, 34)
            compare(findChild(found[1], "card").y, 0)
            compare(found[0].width, 283)
            compare(A11yProbe.name(found[0]), "Weekly sync, Gemini Live · 09:00 · 30 min")
            compare(A11yProbe.role(found[0]), Accessible.Button)
            compare(A11yProbe.role(findChild(found[0], "day_label")), Accessible.StaticText)
        }

        function test_long_or_empty_lines_keep_the_card() {
            win.records_list = rows([["今天", "a", "<b>" + "很长的会议标题".repeat(20), "", true]])
            const row = record_rows()[0]
            const title = findChild(row, "record_title")
            verify(title.truncated)
            compare(title.lineCount, 1)
            compare(title.text.indexOf("<b>"), 0)
            compare(findChild(row, "card").height, 61)
            compare(findChild(row, "record_summary").y, 33)
        }

        // Selected wins over hover; hover and focus tint lighter.
        function test_card_tints() {
            win.records_list = four_records()
            win.selected_record_id = "a"
            const found = record_rows()
            const card = index => findChild(found[index], "card")
            verify(Qt.colorEqual(card(0).color, "#17111111"))
            verify(Qt.colorEqual(card(1).color, "transparent"))
            mouseMove(card(0), 20, 20)
            verify(Qt.colorEqual(card(0).color, "#17111111"))
            mouseMove(card(1), 20, 20)
            verify(Qt.colorEqual(card(1).color, "#0d111111"))
            mouseMove(card(2), 20, 20)
            verify(Qt.colorEqual(card(1).color, "transparent"))
            Theme.dark = true
            verify(Qt.colorEqual(card(0).color, "#17ececec"))
            verify(Qt.colorEqual(card(2).color, "#0dececec"))
            compare(card(1).border.width, 0)
            found[1].forceActiveFocus()
            compare(card(1).border.width, 2)
            verify(Qt.colorEqual(card(1).border.color, "#a65a8cf0"))
            verify(Qt.colorEqual(card(1).color, "#0dececec"))
        }

        function test_rows_open_their_record_data() {
            return [{ tag: "click" }, { tag: "Return", key: Qt.Key_Return }, { tag: "Space", key: Qt.Key_Space },
                    { tag: "screen reader" }]
        }
        function test_rows_open_their_record(data) {
            win.records_list = four_records()
            const row = record_rows()[2]
            if (data.tag === "click") {
                mouseClick(row, 30, 30)
                verify(!row.activeFocus)
            } else if (data.key !== undefined) {
                row.forceActiveFocus()
                keyClick(Qt.Key_Down)
                keyClick(Qt.Key_A)
                compare(win.bridge.calls_of("open_record").length, 0)
                keyClick(data.key)
            } else {
                verify(A11yProbe.press(row))
            }
            compare(win.bridge.calls_of("open_record").map(call => call.args), [["c"]])
            // Opening is the program's: the row changes nothing itself.
            compare(win.selected_record_id, "")
        }

        function test_no_match_quotes_the_raw_text_data() {
            return [{ tag: "zh", language: "", text: "没有与“ a ”匹配的记录" },
                    { tag: "en", language: "en", text: "No records match “ a ”" },
                    { tag: "other index", language: "fr", text: "没有与“ a ”匹配的记录" }]
        }
        function test_no_match_quotes_the_raw_text(data) {
            Lang.select_language(data.language)
            win.records_search_text = " a "
            const message = part("no_match_message")
            compare(message.text, data.text)
            compare(A11yProbe.name(message), data.text)
            const slot = part("history_no_match_slot")
            compare(slot.height, message.height + 58)
            compare(part("clear_search_button").y, message.height + 16)
            compare(part("history_record_list").height, page().height - 63 - slot.height)
        }

        function test_no_match_grows_with_a_long_text() {
            win.records_search_text = "x"
            const one_line = part("history_no_match_slot").height
            win.records_search_text = "long words ".repeat(30)
            verify(part("no_match_message").lineCount > 2)
            compare(part("history_no_match_slot").height, part("no_match_message").height + 58)
            verify(part("history_no_match_slot").height > one_line)
        }

        function test_clear_search_data() {
            return [{ tag: "click" }, { tag: "Return", key: Qt.Key_Return }, { tag: "screen reader" }]
        }
        function test_clear_search(data) {
            // A program that lists every record again for the empty search.
            win.bridge.on_invoke = (name, args) => {
                if (name === "search_records" && args[0] === "")
                    win.records_list = four_records()
            }
            win.records_search_text = "周会"
            const button = part("clear_search_button")
            compare(A11yProbe.name(button), "清除搜索")
            if (data.tag === "click") {
                mouseClick(button)
            } else if (data.key !== undefined) {
                button.forceActiveFocus()
                keyClick(data.key)
            } else {
                verify(A11yProbe.press(button))
            }
            compare(searches(), [""])
            compare(win.records_search_text, "")
            compare(part("history_no_match_slot").item, null)
            compare(record_rows().length, 4)
            verify(part("history_search_field").has_focus)
        }

        // The page stays, and the field keeps the focus, while a search
        // goes from matching something to nothing and back to empty.
        function test_editing_keeps_the_page_and_the_focus() {
            win.bridge.on_invoke = (name, args) => {
                if (name === "search_records")
                    win.records_list = args[0] === "" ? four_records() : rows([])
            }
            win.records_list = four_records()
            const kept = page()
            kept.focus_search_field()
            type_text("x")
            compare(page(), kept)
            verify(part("history_no_match_slot").item !== null)
            keyClick(Qt.Key_Backspace)
            compare(page(), kept)
            compare(searches(), ["x", ""])
            compare(win.records_search_text, "")
            verify(part("history_search_field").has_focus)
            compare(record_rows().length, 4)
        }

        function test_right_side_shows_the_hint_or_the_detail() {
            win.records_list = four_records()
            const hint = part("no_selection_text")
            verify(hint !== null)
            compare(part("HistoryRecordDetail"), null)
            const side = part("history_right_side")
            compare(hint.mapToItem(side, 0, 0).x, (side.width - hint.width) / 2)
            compare(hint.mapToItem(side, 0, 0).y, (side.height - hint.height) / 2)
            compare(hint.text, "选择左侧的一条记录")
            compare(A11yProbe.role(hint), Accessible.StaticText)
            Lang.select_language("en")
            compare(hint.text, "Select a record on the left")
            compare(hint.mapToItem(side, 0, 0).x, (side.width - hint.width) / 2)
            compare(hint.lineCount, 1)
            win.selected_record_id = "b"
            compare(part("no_selection_text"), null)
            verify(part("history_detail_slot").item !== null)
            win.selected_record_id = ""
            verify(part("no_selection_text") !== null)
            compare(part("history_detail_slot").item, null)
        }

        // A page narrower than the line lets it overflow both sides evenly.
        function test_hint_overflows_evenly() {
            scene.width = 252 + 300 + 60
            win.records_list = four_records()
            const hint = part("no_selection_text")
            const side = part("history_right_side")
            verify(hint.width > side.width)
            compare(hint.x, (side.width - hint.width) / 2)
            compare(hint.lineCount, 1)
            scene.width = 1280
        }
    }
}
