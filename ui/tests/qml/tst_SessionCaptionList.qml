import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The live caption list and its rows on a real root without the C++ bridge.
Item {
    id: scene
    width: 1000
    height: 700

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    ListModel {
        id: meeting_rows
    }
    ListModel {
        id: venue_rows
    }

    TestCase {
        name: "SessionCaptionList"
        when: windowShown

        Component {
            id: root_component
            MainRoot {}
        }
        Component {
            id: list_component
            SessionCaptionList {
                width: 1000
                height: 600
            }
        }
        Component {
            id: spy_component
            SignalSpy {}
        }

        function init() {
            meeting_rows.clear()
            venue_rows.clear()
            meeting_rows.append({ original: "你好", translation: "Hello", mine: true })
            meeting_rows.append({ original: "Nice to meet you", translation: "很高兴认识你", mine: false })
            venue_rows.append({ original: "欢迎各位", translation: "", mine: false })
        }

        function cleanup() {
            Lang.select_language("")
            Theme.dark = false
        }

        // A root and a list hosted as the session card hosts it: the page's
        // rows and failed flag.
        function make(list_properties) {
            const win = createTemporaryObject(root_component, scene)
            const properties = Object.assign({ win: win }, list_properties || {})
            const list = createTemporaryObject(list_component, scene, properties)
            list.rows = Qt.binding(() => win.active_page === 2 ? venue_rows : meeting_rows)
            list.failed = Qt.binding(() => win.session_failed)
            return { win: win, list: list }
        }

        function row(list, index) {
            list.forceLayout()
            return list.itemAtIndex(index)
        }

        function test_provider_name_by_index_and_language_data() {
            return [
                { tag: "0", index: 0, zh: "豆包同声传译", en: "Doubao Interpreter" },
                { tag: "1", index: 1, zh: "Gemini Live", en: "Gemini Live" },
                { tag: "2", index: 2, zh: "OpenAI Realtime", en: "OpenAI Realtime" },
                { tag: "3", index: 3, zh: "千问 Live", en: "Qwen Live" },
                { tag: "4", index: 4, zh: "", en: "" },
                { tag: "-1", index: -1, zh: "", en: "" },
            ]
        }
        function test_provider_name_by_index_and_language(data) {
            const made = make()
            made.win.service_index = data.index
            const first = row(made.list, 0)
            compare(made.list.provider_name, data.zh)
            Lang.select_language("en")
            compare(made.list.provider_name, data.en)
            // The language switch re-evaluates in place.
            verify(row(made.list, 0) === first)
        }

        function test_page_switch_changes_every_page_value_at_once() {
            const made = make()
            const win = made.win
            const list = made.list
            win.notice_text = "会议提示"
            win.caption_update_text = "14:03:21"
            win.caption_times = ["14:03:20", "14:03:21"]
            win.service_index = 1
            win.venue_notice_text = "会场提示"
            win.venue_latest_caption = "15:00:00"
            win.venue_caption_lines = ["15:00:00"]
            win.venue_provider_index = 0
            win.venue_source_tag = "ZH"
            win.venue_target_tag = "EN / JA"
            compare(list.notice, "会议提示")
            compare(list.latest_caption, "14:03:21")
            compare(list.secondary_rows, ["14:03:20", "14:03:21"])
            compare(list.source_label, "")
            compare(list.run_text_b, "")
            compare(list.run_text_c, "")
            compare(list.provider_name, "Gemini Live")
            compare(list.count, 2)

            const seen = []
            list.countChanged.connect(() => seen.push([list.count, list.notice, list.source_label,
                                                      list.latest_caption, list.provider_name]))
            win.active_page = 2
            // By the time the rows changed, every other value had too.
            verify(seen.length > 0)
            for (const values of seen)
                compare(values, [1, "会场提示", "会场", "15:00:00", "豆包同声传译"])
            compare(list.secondary_rows, ["15:00:00"])
            compare(list.run_text_b, "ZH")
            compare(list.run_text_c, "EN / JA")
            const entry = findChild(row(list, 0), "entry")
            compare(entry.speaker_label, "会场")
            compare(entry.time_text, "15:00:00")
            Lang.select_language("en")
            compare(entry.speaker_label, "Venue")
        }

        function test_failure_sets_failed_and_keeps_the_rows_data() {
            return [
                { tag: "connection failed", page: 0, status: "连接失败", session_phase: 4, phase: 0 },
                { tag: "configuration error", page: 0, status: "配置错误", session_phase: 4, phase: 0 },
                { tag: "venue phase 5", page: 2, status: "准备就绪", session_phase: 0, phase: 5 },
            ]
        }
        function test_failure_sets_failed_and_keeps_the_rows(data) {
            venue_rows.append({ original: "谢谢", translation: "Thanks", mine: false })
            const made = make()
            const win = made.win
            const list = made.list
            win.active_page = data.page
            win.translation_running = data.page !== 2
            win.caption_update_text = "14:03:21"
            win.venue_latest_caption = "14:03:21"
            const rows_before = list.rows
            const count = list.count
            verify(!list.session_failed)
            compare(findChild(row(list, 0), "failure_notice").active, false)
            win.status_text = data.status
            win.session_phase = data.session_phase
            win.venue_phase = data.phase
            verify(list.session_failed)
            verify(list.rows === rows_before)
            compare(list.count, count)
            const first = row(list, 0)
            const notice = findChild(first, "failure_notice").item
            verify(notice !== null)
            // Title from the provider name, message from the page's notice.
            compare(findChild(notice, "title").text, "无法连接到 豆包同声传译")
            // Notice, a 20 px gap, then the date line and its gaps.
            const entry = findChild(first, "entry")
            compare(findChild(first, "failure_notice").y, 20)
            compare(entry.y, 20 + notice.height + 20 + 4 + 18 + 20)
            // Rows after the first never carry the header.
            compare(findChild(row(list, 1), "header").item, null)
        }

        function test_notice_actions() {
            const made = make()
            made.win.status_text = "连接失败"
            made.win.session_phase = 4
            made.win.notice_text = "密钥无效"
            made.win.settings_page = 3
            const notice = findChild(row(made.list, 0), "failure_notice").item
            compare(findChild(notice, "message").text, "密钥无效")
            const toggles = createTemporaryObject(spy_component, scene, { target: made.list, signalName: "toggle_session" })
            mouseClick(findChild(notice, "retry_button"))
            compare(toggles.count, 1)
            compare(made.win.settings_open, false)
            mouseClick(findChild(notice, "check_button"))
            compare(made.win.settings_page, 0)
            compare(made.win.settings_open, true)
            compare(toggles.count, 1)
        }

        function test_header_and_tail_of_the_rows() {
            meeting_rows.remove(1)
            const made = make()
            made.win.caption_update_text = "14:03:21"
            Lang.select_language("en")
            const first = row(made.list, 0)
            const entry = findChild(first, "entry")
            const date = findChild(first, "date_line").item
            compare(date.text, "Today 14:03:21")
            compare(date.width, 696)
            compare(date.horizontalAlignment, Text.AlignHCenter)
            compare(date.height, 18)
            compare(first.header_height, 20 + 4 + 18 + 20)
            compare(entry.x, 152)
            compare(entry.width, 696)
            compare(entry.y, 62)
            // A single row holds both the header and the 12 px tail.
            compare(first.height, entry.bubble_height + 46 + 62 + 12)
            Lang.select_language("")
            compare(date.text, "今天 14:03:21")
            verify(row(made.list, 0) === first)
            compare(date.color, "#6b6b6b")
            Theme.dark = true
            compare(date.color, "#a1a1a1")

            // Appending moves the tail to the new last row.
            meeting_rows.append({ original: "再见", translation: "", mine: false })
            const second = row(made.list, 1)
            compare(first.height, entry.bubble_height + 46 + 62)
            compare(second.height, findChild(second, "entry").bubble_height + 46 + 12)
            compare(findChild(second, "entry").y, 0)

            // Without a latest caption only the 20 px top padding stays.
            made.win.caption_update_text = ""
            compare(entry.y, 20)
        }

        function test_column_width_data() {
            return [
                { tag: "1000", width: 1000, column: 696, x: 152 },
                { tag: "700", width: 700, column: 636, x: 32 },
                { tag: "400", width: 400, column: 336, x: 32 },
            ]
        }
        function test_column_width(data) {
            meeting_rows.set(1, { original: "A long caption line that must wrap. ".repeat(20) })
            const made = make({ width: data.width })
            const entry = findChild(row(made.list, 1), "entry")
            compare(entry.width, data.column)
            compare(entry.x, data.x)
            // Never sideways: the rows wrap instead.
            verify(findChild(entry, "second_text").lineCount > 1)
            compare(made.list.flickableDirection, Flickable.VerticalFlick)
            compare(row(made.list, 1).width, data.width)
        }

        function test_tags_by_direction_and_run_texts_data() {
            return [
                { tag: "direction 0, mine", direction: 0, mine: true, original: "ZH", translation: "EN" },
                { tag: "direction 0, theirs", direction: 0, mine: false, original: "EN", translation: "ZH" },
                { tag: "direction 1, mine", direction: 1, mine: true, original: "EN", translation: "ZH" },
                { tag: "direction 1, theirs", direction: 1, mine: false, original: "ZH", translation: "EN" },
                { tag: "venue run texts", direction: 1, mine: true, venue: true, original: "ZH", translation: "EN / JA" },
                { tag: "venue row of output 2", direction: 1, mine: true, venue: true, codes: ["JA", "EN"], original: "ZH",
                  translation: "JA" },
                { tag: "meeting ignores venue codes", direction: 0, mine: true, codes: ["JA"], original: "ZH",
                  translation: "EN" },
            ]
        }
        function test_tags_by_direction_and_run_texts(data) {
            const made = make()
            made.win.direction_index = data.direction
            made.win.venue_source_tag = "ZH"
            made.win.venue_target_tag = "EN / JA"
            made.win.venue_caption_codes = data.codes || []
            if (data.venue)
                made.win.active_page = 2
            const rows = data.venue ? venue_rows : meeting_rows
            rows.setProperty(0, "mine", data.mine)
            const entry = findChild(row(made.list, 0), "entry")
            compare(entry.original_tag, data.original)
            compare(entry.translation_tag, data.translation)
            compare(findChild(entry, "tag").text, data.mine ? data.translation : data.original)
        }

        function test_times_come_from_the_secondary_rows() {
            const made = make()
            made.win.caption_times = ["10:00:01"]
            compare(findChild(row(made.list, 0), "entry").time_text, "10:00:01")
            compare(findChild(row(made.list, 1), "entry").time_text, "")
        }

        function test_empty_rows_make_no_row() {
            meeting_rows.clear()
            const made = make()
            made.win.status_text = "连接失败"
            made.win.session_phase = 4
            compare(made.list.count, 0)
            compare(made.list.itemAtIndex(0), null)
        }

        function test_scroll_position_and_held_are_exposed() {
            for (let i = 0; i < 300; ++i)
                meeting_rows.append({ original: "caption " + i, translation: "字幕 " + i, mine: i % 2 === 0 })
            const made = make({ height: 400 })
            const list = made.list
            compare(list.scroll_position, 0)
            compare(list.visible_height, 400)
            verify(list.content_height > 400)
            // Only the rows in and near view exist.
            verify(list.contentItem.children.length < 40)
            list.scroll_to(-200)
            compare(list.scroll_position, -200)
            // Nothing moves by itself when rows arrive.
            meeting_rows.append({ original: "new", translation: "", mine: false })
            compare(list.scroll_position, -200)
            verify(!list.held)
            let held_seen = false
            list.heldChanged.connect(() => { if (list.held) held_seen = true })
            mousePress(list, 500, 300)
            for (let y = 290; y >= 200; y -= 10)
                mouseMove(list, 500, y)
            verify(held_seen)
            verify(list.held)
            mouseRelease(list, 500, 200)
            tryCompare(list, "held", false)
            verify(list.scroll_position < -200)
        }

        function test_classic_scroll_bar_follows_its_flag() {
            for (let i = 0; i < 40; ++i)
                meeting_rows.append({ original: "caption " + i, translation: "字幕 " + i, mine: false })
            const made = make({ width: 700, height: 300 })
            const list = made.list
            const overlay = findChild(list, "classic_scroll_bar")
            compare(overlay.active, false)
            compare(row(list, 0).width, 700)
            list.classic_scroll_bar = true
            verify(overlay.item !== null)
            compare(overlay.item.x, 685)
            compare(overlay.item.height, 300)
            compare(row(list, 0).width, 685)
            compare(findChild(row(list, 0), "entry").width, 685 - 64)
            // The bar moves the same view.
            mouseClick(findChild(overlay.item, "down_arrow"))
            compare(list.scroll_position, -40)
            compare(overlay.item.value, -40)
        }

        function test_list_is_a_list_and_texts_are_plain() {
            meeting_rows.set(0, { original: "<b>bold</b>" })
            const made = make()
            made.win.active_page = 2
            made.win.venue_source_tag = "<i>x</i>"
            compare(made.list.Accessible.role, Accessible.List)
            made.win.active_page = 0
            const entry = findChild(row(made.list, 0), "entry")
            compare(findChild(entry, "first_line").text, "<b>bold</b>")
            compare(findChild(entry, "first_line").textFormat, Text.PlainText)
        }

        // Two captions, one still translating, the date line and the venue
        // run's tags, in both schemes and languages.
        function test_grab_venue_captions() {
            venue_rows.clear()
            venue_rows.append({ original: "欢迎各位来到今天的发布会。", translation: "Welcome to today's launch.", mine: false })
            venue_rows.append({ original: "我们先从产品路线图开始。", translation: "", mine: true })
            const made = make({ width: 760, height: 420 })
            made.win.active_page = 2
            made.win.venue_source_tag = "ZH"
            made.win.venue_target_tag = "EN / JA"
            made.win.venue_latest_caption = "14:03:21"
            made.win.venue_caption_lines = ["14:03:18", "14:03:21"]
            for (const scheme of ["light", "dark"]) {
                for (const language of ["zh", "en"]) {
                    Theme.dark = scheme === "dark"
                    Lang.select_language(language === "en" ? "en" : "")
                    const backdrop = createTemporaryObject(backdrop_component, scene, { width: 760, height: 420 })
                    made.list.z = 1
                    waitForRendering(made.list)
                    const image = grabImage(made.list)
                    image.save("captions-venue-" + scheme + "-" + language + ".png")
                    backdrop.destroy()
                }
            }
        }

        Component {
            id: backdrop_component
            Rectangle {
                color: Theme.background
            }
        }

        function test_screen_reader_nodes() {
            const made = make()
            made.win.status_text = "连接失败"
            made.win.session_phase = 4
            made.win.caption_update_text = "14:03:21"
            compare(A11yProbe.role(made.list), Accessible.List)
            const first = row(made.list, 0)
            compare(A11yProbe.role(first), 0)
            const nodes = A11yProbe.nodes(first)
            const names = nodes.map(node => node.role_name + " " + node.name)
            verify(names.indexOf("Button 重试") >= 0, names)
            verify(names.indexOf("Button 检查服务与密钥") >= 0, names)
            verify(names.indexOf("StaticText 今天 14:03:21") >= 0, names)
            verify(names.indexOf("StaticText Hello") >= 0, names)
            for (const node of nodes) {
                verify(node.name !== "Mg" && node.name !== "", node.role_name)
                verify(node.role_name === "Button" || node.role_name === "StaticText", node.role_name)
            }
        }
    }
}
