import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The voice manager on the real root: the centred panel, which lines show
// for which state, what a row, the buttons and the backdrop do, the page's
// Tab cycle for Qwen and Doubao (the window's, in reading order), and the
// focused row kept in view.
Item {
    id: scene
    width: 1280
    height: 800

    TestCase {
        name: "VoiceManagerPage"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        Polish {
            id: polish
        }

        property var win: null

        function init() {
            scene.width = 1280
            scene.height = 800
            Platform.is_windows = false
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
            Platform.is_windows = false
        }

        function voice(name, fields) {
            return Object.assign({ "name": name, "detail": "qwen3-tts-vc · 北京", "voice_id": "id-" + name,
                                   "needs_postpaid_confirmation": false, "compatible": true, "selected": false },
                                 fields || {})
        }
        function three_rows() {
            return [voice("在用", { "selected": true }), voice("不兼容", { "compatible": false }), voice("可用")]
        }
        function open(values, rows) {
            win.saved_voice_rows = TestRows.make(win, "SavedVoiceRows", rows === undefined ? three_rows() : rows)
            win.voice_provider_key_configured = true
            Object.assign(win, values || {})
            win.voice_manager_open = true
            polish.settle(this, scene)
            return page()
        }
        function page() {
            return findChild(win, "VoiceManagerPage").item
        }
        function part(name) {
            polish.settle(this, scene)
            return findChild(page(), name)
        }
        function row(index) {
            polish.settle(this, scene)
            return part("voice_rows").itemAt(index)
        }
        function focus_item() {
            return scene.Window.activeFocusItem
        }
        // Which of the page's stops holds the keys, by objectName.
        function focus_name() {
            for (let item = focus_item(); item; item = item.parent) {
                if (item.objectName === "row_focus")
                    return "row " + item.parent.row_index
                if (["close_button", "prepare_button", "switch_focus", "query_button", "cancel_button",
                     "confirm_button", "page_focus"].indexOf(item.objectName) >= 0)
                    return item.objectName
                if (item.objectName === "query_field")
                    return "query_field"
            }
            return ""
        }
        function tab_through(steps, backward) {
            const seen = []
            for (let i = 0; i < steps; ++i) {
                keyClick(backward ? Qt.Key_Backtab : Qt.Key_Tab)
                polish.settle(this, scene)
                seen.push(focus_name())
            }
            return seen
        }
        function used() {
            return win.bridge.calls_of("use_saved_voice").map(call => call.args)
        }

        function test_panel_geometry_data() {
            return [
                { tag: "1280x800", w: 1280, h: 800, panel: [300, 110, 680, 580] },
                { tag: "600x500", w: 600, h: 500, panel: [24, 24, 552, 452] },
                { tag: "800x600", w: 800, h: 600, panel: [60, 24, 680, 552] },
            ]
        }
        function test_panel_geometry(data) {
            scene.width = data.w
            scene.height = data.h
            open()
            const panel = part("panel")
            const at = panel.mapToItem(scene, 0, 0)
            compare([at.x, at.y, panel.width, panel.height], data.panel)
            const column = part("content_column")
            const column_at = column.mapToItem(panel, 0, 0)
            compare([column_at.x, column_at.y, column.width], [24, 24, data.panel[2] - 48])
            const close = part("close_button")
            compare(close.mapToItem(panel, 0, 0).x, data.panel[2] - 24 - 36)
            compare(part("prepare_button").mapToItem(panel, 0, 0).x, data.panel[2] - 24 - 226)
            compare(part("title").width, data.panel[2] - 48 - 226)
            compare(row(0).width, data.panel[2] - 48)
            compare(row(0).height, 72)
            // The list takes what the other parts leave, to the column's end.
            const list = part("voice_list")
            compare(list.mapToItem(panel, 0, 0).y + list.height, data.panel[3] - 24)
            // The close icon sits alone at (9, 9).
            const icon = findChild(close, "icon_box")
            const icon_at = icon.mapToItem(close, 0, (36 - 18) / 2)
            compare([icon_at.x, icon_at.y], [9, 9])
            compare(findChild(close, "text_part").item, null)
            // The text buttons show their label, never an icon.
            compare(findChild(part("prepare_button"), "icon_label_slot").item, null)
            compare(findChild(findChild(row(0), "use_button"), "icon_label_slot").item, null)
        }

        function test_scrim_and_backdrop() {
            open()
            verify(Qt.colorEqual(part("scrim").color, "#61111111"))
            Theme.dark = true
            verify(Qt.colorEqual(part("scrim").color, "#99000000"))
            verify(Qt.colorEqual(part("panel").color, "#2a2a2a"))
            mouseClick(part("panel"), 300, 300)
            verify(win.voice_manager_open)
            verify(part("page_focus").activeFocus)
            mouseClick(scene, 100, 100)
            compare(win.voice_manager_open, false)
        }

        function test_rows_and_their_use() {
            open()
            compare(row(0).detail_text, "qwen3-tts-vc · 北京")
            compare(findChild(row(0), "use_button").text, "使用中")
            compare(findChild(row(1), "detail").text, "与当前服务配置不兼容")
            mouseClick(findChild(row(0), "use_button"))
            mouseClick(findChild(row(1), "use_button"))
            compare(used(), [])
            mouseClick(findChild(row(2), "use_button"))
            compare(used(), [["id-可用"]])
            compare(part("confirmation_panel").item, null)
        }

        function test_a_postpaid_row_asks_first() {
            open({}, [voice("a"), voice("后付费", { "needs_postpaid_confirmation": true, "voice_id": "pp" })])
            findChild(row(1), "row_focus").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(used(), [])
            const confirmation = part("confirmation_panel")
            verify(confirmation.item)
            compare(findChild(confirmation.item, "voice_name").text, "后付费")
            // The last part of the column, under the list.
            verify(confirmation.y > part("voice_list").y)
            verify(findChild(confirmation.item, "cancel_button").activeFocus)
            compare(page().focus_zone, 99)
            keyClick(Qt.Key_Tab)
            verify(findChild(confirmation.item, "confirm_button").activeFocus)
            keyClick(Qt.Key_Return)
            // The id alone: the window's callback has no confirmation flag.
            compare(used(), [["pp"]])
            compare(part("confirmation_panel").item, null)
            verify(findChild(row(1), "row_focus").activeFocus)
        }

        function test_busy_or_translating_locks_the_voices_data() {
            return [{ tag: "busy", values: { voice_query_busy: true }, busy_row: true, notice: false },
                    { tag: "translating", values: { translation_running: true }, busy_row: false, notice: true }]
        }
        function test_busy_or_translating_locks_the_voices(data) {
            open(data.values)
            compare(part("busy_row").item !== null, data.busy_row)
            compare(part("translation_notice").item !== null, data.notice)
            const prepare = part("prepare_button")
            compare(prepare.opacity, 0.45)
            mouseClick(prepare)
            A11yProbe.press(prepare)
            prepare.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(win.reference_page_open, false)
            verify(!findChild(row(2), "use_button").enabled)
            findChild(row(2), "row_focus").forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(used(), [])
            mouseClick(part("close_button"))
            compare(win.voice_manager_open, false)
        }

        function test_lines_in_order() {
            open({ voice_provider_key_configured: false, voice_query_busy: true, voice_manager_message: "保存设置失败",
                   voice_query_status: 6, translation_running: true }, [])
            const order = ["header_row", "description", "key_notice", "busy_row", "message_line", "status_line",
                           "translation_notice", "empty_text", "voice_list"]
            let last = -1
            for (const name of order) {
                const y = part(name).y
                verify(y > last, name)
                last = y
            }
            compare(part("query_panel").item, null)
            compare(part("message_line").item.text, "保存设置失败")
            verify(Qt.colorEqual(part("message_line").item.color, "#dc2626"))
            compare(part("status_line").item.text, "已保存音色选择")
            verify(Qt.colorEqual(part("key_notice").item.color, "#7f6423"))
            compare(part("empty_text").height, 60)
            verify(part("voice_list").height >= 50)
            Lang.select_language("en")
            compare(part("status_line").item.text, "Voice selection saved")
            compare(findChild(part("empty_text"), "empty_label").text, "No cloned voices available yet")
            compare(A11yProbe.name(part("close_button")), "Close voice manager")
            compare(part("title").text, "Qwen · My voices")
            Theme.dark = true
            verify(Qt.colorEqual(part("key_notice").item.color, "#e8c14a"))
            verify(Qt.colorEqual(part("message_line").item.color, "#f06363"))
        }

        function test_status_line_data() {
            return [{ tag: "0", status: 0, text: null }, { tag: "-1", status: -1, text: null },
                    { tag: "1", status: 1, text: "音色已同步" }, { tag: "5", status: 5, text: "音色尚不兼容当前同传模型" },
                    { tag: "6", status: 6, text: "已保存音色选择" }, { tag: "42", status: 42, text: "已保存音色选择" }]
        }
        function test_status_line(data) {
            open({ voice_query_status: data.status })
            const line = part("status_line").item
            compare(line ? line.text : null, data.text)
        }

        function test_doubao_form_follows_the_key_notice() {
            open({ doubao_voice_pages_allowed: true, voice_provider_doubao: true,
                   voice_provider_key_configured: false })
            compare(part("title").text, "豆包 · 我的音色")
            const notice = part("key_notice")
            const query = part("query_panel")
            verify(query.item)
            compare(query.y, notice.y + notice.height + 12)
            compare(query.item.width, 632)
            // The form edits the window's values both ways.
            findChild(query.item, "first_option").activated()
            compare(win.voice_query_postpaid, false)
            findChild(query.item, "query_field").focus_input()
            keyClick(Qt.Key_X)
            compare(win.preview_text, "x")
            win.preview_text = "S_1"
            compare(findChild(query.item, "query_field").input.text, "S_1")
            win.voice_provider_key_configured = true
            mouseClick(findChild(query.item, "query_button"))
            compare(win.bridge.calls_of("query_voices").length, 1)
        }

        function test_prepare_and_return_from_the_reference_page() {
            open()
            mouseClick(part("prepare_button"))
            verify(win.reference_page_open)
            win.reference_page_open = false
            polish.settle(this, scene)
            verify(part("prepare_button").activeFocus)
            compare(page().focus_zone, 5)
        }

        function test_return_from_reference_while_busy_leaves_the_focus() {
            open()
            win.reference_page_open = true
            win.voice_query_busy = true
            findChild(row(1), "row_focus").forceActiveFocus()
            win.reference_page_open = false
            verify(findChild(row(1), "row_focus").activeFocus)
        }

        function test_close_takes_the_keys_first() {
            open()
            verify(part("close_button").activeFocus)
            compare(page().focus_zone, 0)
            keyClick(Qt.Key_Space)
            compare(win.voice_manager_open, false)
        }

        function test_qwen_cycle_both_ways() {
            open()
            compare(tab_through(5, false), ["row 0", "row 1", "row 2", "prepare_button", "close_button"])
            compare(tab_through(5, true), ["prepare_button", "row 2", "row 1", "row 0", "close_button"])
        }

        function test_doubao_cycle_both_ways() {
            open({ doubao_voice_pages_allowed: true, voice_provider_doubao: true, preview_text: "S_1" },
                 [voice("a"), voice("b")])
            compare(tab_through(7, false), ["switch_focus", "query_field", "query_button", "row 0", "row 1",
                                            "prepare_button", "close_button"])
            compare(tab_through(7, true), ["prepare_button", "row 1", "row 0", "query_button", "query_field",
                                           "switch_focus", "close_button"])
            // Without a query text the button is left out.
            win.preview_text = ""
            compare(tab_through(3, false), ["switch_focus", "query_field", "row 0"])
        }

        function test_edges_of_the_cycle_data() {
            return [
                { tag: "empty, qwen, back from prepare", values: {}, rows: [], from: "prepare", back: true,
                  want: "close_button" },
                { tag: "empty, doubao, back from prepare, query", rows: [], from: "prepare", back: true,
                  values: { doubao_voice_pages_allowed: true, voice_provider_doubao: true, preview_text: "x" },
                  want: "query_button" },
                { tag: "empty, doubao, back from prepare, no query", rows: [], from: "prepare", back: true,
                  values: { doubao_voice_pages_allowed: true, voice_provider_doubao: true },
                  want: "query_field" },
                { tag: "empty, qwen, forward from close", values: {}, rows: [], from: "close", back: false,
                  want: "prepare_button" },
                { tag: "empty, busy, forward from close", values: { voice_query_busy: true }, rows: [],
                  from: "close", back: false, want: "close_button" },
                { tag: "last row while busy", values: { voice_query_busy: true }, from: "last", back: false,
                  want: "close_button" },
                { tag: "last row while translating", values: { translation_running: true }, from: "last",
                  back: false, want: "close_button" },
                { tag: "back from close while busy", values: { voice_query_busy: true }, from: "close",
                  back: true, want: "row 2" },
            ]
        }
        function test_edges_of_the_cycle(data) {
            open(data.values, data.rows)
            if (data.from === "prepare")
                part("prepare_button").forceActiveFocus()
            else if (data.from === "last")
                page().scroll_voice_list_to_row(2)
            polish.settle(this, scene)
            compare(tab_through(1, data.back), [data.want])
        }

        // The inline confirmation's buttons take their place in the ring,
        // after the rows; a Confirm that is off is passed over.
        function test_confirmation_buttons_in_the_ring() {
            open({}, [voice("pp", { "needs_postpaid_confirmation": true })])
            findChild(row(0), "row_focus").forceActiveFocus()
            keyClick(Qt.Key_Return)
            polish.settle(this, scene)
            verify(part("cancel_button").activeFocus)
            compare(tab_through(2, false), ["confirm_button", "prepare_button"])
            part("cancel_button").forceActiveFocus()
            win.voice_query_busy = true
            compare(tab_through(1, false), ["close_button"])
            compare(tab_through(1, true), ["cancel_button"])
        }

        function test_other_keys_pass_the_page() {
            open()
            findChild(row(2), "row_focus").forceActiveFocus()
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_A)
            verify(findChild(row(2), "row_focus").activeFocus)
            keyClick(Qt.Key_Return)
            compare(used(), [["id-可用"]])
        }

        function test_a_selected_row_scrolls_into_view() {
            const many = []
            for (let i = 0; i < 20; ++i)
                many.push(voice("v" + i))
            open({}, many)
            const list = part("voice_list")
            const visible = list.height
            page().scroll_voice_list_to_row(10)
            polish.settle(this, scene)
            // Its bottom edge at the view's bottom.
            compare(list.contentY - list.originY, 72 * 11 - visible)
            verify(findChild(row(10), "row_focus").activeFocus)
            compare(page().focus_zone, 3)
            page().scroll_voice_list_to_row(1)
            compare(list.contentY - list.originY, 72)
            page().scroll_voice_list_to_row(2)
            compare(list.contentY - list.originY, 72)
            page().scroll_voice_list_to_row(0)
            compare(list.contentY - list.originY, 0)
        }

        function test_a_rebuilt_list_gives_the_keys_back() {
            open()
            page().scroll_voice_list_to_row(2)
            verify(findChild(row(2), "row_focus").activeFocus)
            win.saved_voice_rows = TestRows.make(win, "SavedVoiceRows", three_rows())
            polish.settle(this, scene)
            verify(findChild(row(2), "row_focus").activeFocus)
        }

        function test_classic_scroll_bar_only_on_windows_when_overflowing() {
            const many = []
            for (let i = 0; i < 12; ++i)
                many.push(voice("v" + i))
            open({}, many)
            compare(part("classic_scroll_bar").item, null)
            win.is_windows = true
            tryVerify(() => Platform.is_windows)
            polish.settle(this, scene)
            const bar = part("classic_scroll_bar").item
            verify(bar)
            const list = part("voice_list")
            compare(bar.x, list.width - 15)
            compare(bar.maximum, 12 * 72 - list.height)
            compare(row(0).width, 632 - 15)
            win.saved_voice_rows = TestRows.make(win, "SavedVoiceRows", [voice("a")])
            polish.settle(this, scene)
            compare(part("classic_scroll_bar").item, null)
        }

        function test_voice_names_are_plain_text() {
            open({}, [voice("<b>x</b>")])
            const title = findChild(row(0), "title")
            compare(title.text, "<b>x</b>")
            compare(title.textFormat, Text.PlainText)
            win.voice_manager_message = "<i>m</i>"
            compare(part("message_line").item.textFormat, Text.PlainText)
        }

        function test_accessible_nodes() {
            open()
            compare(A11yProbe.role(part("voice_list")), Accessible.List)
            compare(A11yProbe.role(part("close_button")), Accessible.Button)
            compare(A11yProbe.name(part("close_button")), "关闭音色管理")
            compare(A11yProbe.name(part("prepare_button")), "准备参考音频")
            win.voice_query_busy = true
            verify(!part("prepare_button").enabled)
            A11yProbe.press(part("prepare_button"))
            compare(win.reference_page_open, false)
            verify(A11yProbe.press(part("close_button")))
            compare(win.voice_manager_open, false)
        }
    }
}
