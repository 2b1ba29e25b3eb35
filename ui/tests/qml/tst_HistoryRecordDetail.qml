import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The opened record on the real root: header geometry from the measured
// button labels, Export and Delete, the summary growing the header, and a
// transcript list that starts at the top for each record.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "HistoryRecordDetail"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                active_page: 1
                bridge: PageRecordingBridge {}
            }
        }
        Component {
            id: metrics_component
            TextMetrics {
                font.pixelSize: 13
                font.weight: Font.Medium
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        function init() {
            failOnWarning(/.*/)
            scene.width = 1280
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.records_list = TestRows.make(win, "RecordRows", [{ "day_label": "今天", "record_id": "r1", "summary": "s",
                                                                     "title": "t", "first_of_day": true }])
            open_record("r1", "Weekly sync", "Gemini Live · 09:00 – 09:30", 3)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function open_record(id, title, summary, captions) {
            const rows = []
            for (let i = 0; i < captions; ++i)
                rows.push({ "original": "Line " + i, "translation": "行 " + i, "source_code": "EN", "target_code": "ZH",
                            "time": "09:00:0" + (i % 10), "mine": i % 2 === 0, "venue": false })
            win.record_title = title
            win.record_summary = summary
            win.record_transcript = TestRows.make(win, "TranscriptRows", rows)
            win.selected_record_id = id
        }

        function detail() {
            polish.settle(this, scene)
            const view = findChild(win, "MainView").item
            const page = findChild(view, "history_page_slot").item
            return findChild(page, "history_detail_slot").item
        }

        function part(name) {
            return findChild(detail(), name)
        }

        function label_width(text) {
            return createTemporaryObject(metrics_component, scene, { text: text }).advanceWidth
        }

        function transcript() {
            return findChild(detail(), "record_transcript_list")
        }

        function test_header_geometry_follows_the_labels_data() {
            return [{ tag: "zh", language: "", export_text: "导出", delete_text: "删除" },
                    { tag: "en", language: "en", export_text: "Export", delete_text: "Delete" }]
        }
        function test_header_geometry_follows_the_labels(data) {
            Lang.select_language(data.language)
            const w = detail().width
            const e = label_width(data.export_text) + 52
            const d = label_width(data.delete_text) + 52
            const export_button = part("export_button")
            const delete_button = part("delete_button")
            compare(export_button.text, data.export_text)
            compare(delete_button.text, data.delete_text)
            compare([export_button.x, export_button.y, export_button.width, export_button.height], [w - 44 - e - d, 20, e, 30])
            compare([delete_button.x, delete_button.y, delete_button.width, delete_button.height], [w - 32 - d, 20, d, 30])
            // The Delete button keeps its 32 px right margin in either language.
            compare(w - delete_button.x - delete_button.width, 32)
            const title = part("record_title")
            compare([title.x, title.y, title.width, title.height], [32, 20, w - 88 - e - d, 24])
            compare([part("record_summary").x, part("record_summary").y], [32, 48])
            compare(part("record_header").height, part("record_summary").height + 65)
            compare(part("record_header_divider").y, part("record_summary").height + 64)
            compare(A11yProbe.name(export_button), data.export_text)
            compare(A11yProbe.name(delete_button), data.delete_text)
            compare(export_button.variant, "secondary")
            compare(delete_button.variant, "danger-ghost")
            compare([export_button.icon, delete_button.icon], ["download", "trash"])
        }

        function test_long_title_is_cut_and_long_summary_grows_the_header() {
            const one_line = part("record_header").height
            compare(one_line, 18 + 65)
            const export_x = part("export_button").x
            win.record_title = "A very long session title ".repeat(20)
            verify(part("record_title").truncated)
            compare(part("record_title").lineCount, 1)
            win.record_summary = "Gemini Live · 09:00 – 09:30 · ".repeat(20)
            const summary = part("record_summary")
            verify(summary.lineCount > 1)
            compare(part("record_header").height, summary.height + 65)
            compare(part("record_body").y, summary.height + 65)
            compare(part("record_body").height, detail().height - summary.height - 65)
            compare(part("export_button").x, export_x)
            compare(A11yProbe.role(summary), Accessible.StaticText)
            compare(A11yProbe.name(part("record_title")), win.record_title)
        }

        function test_narrow_side_leaves_the_title_no_room() {
            open_record("r1", "Weekly sync", "s", 0)
            scene.width = 252 + 300 + 150
            compare(part("record_title").width, 0)
            compare(part("record_summary").width, 0)
            compare(detail().width - part("delete_button").x - part("delete_button").width, 32)
        }

        function test_export_passes_the_id_each_time() {
            mouseClick(part("export_button"))
            part("export_button").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(win.bridge.calls_of("export_record").map(call => call.args), [["r1"], ["r1"]])
            verify(!win.confirm_dialog_open)
        }

        function test_delete_only_opens_the_confirmation_data() {
            return [{ tag: "click" }, { tag: "Space", key: Qt.Key_Space }, { tag: "screen reader" }]
        }
        function test_delete_only_opens_the_confirmation(data) {
            const button = part("delete_button")
            if (data.tag === "click") {
                mouseClick(button)
            } else if (data.key !== undefined) {
                button.forceActiveFocus()
                keyClick(data.key)
            } else {
                verify(A11yProbe.press(button))
            }
            verify(win.confirm_dialog_open)
            compare(win.bridge.calls.length, 0)
            compare(win.selected_record_id, "r1")
        }

        function test_a_new_record_starts_its_transcript_at_the_top() {
            open_record("r1", "Weekly sync", "s", 60)
            const first = transcript()
            verify(first.contentHeight > first.height)
            first.contentY = first.originY + 400
            open_record("r2", "Retro", "s", 60)
            const second = transcript()
            verify(second !== first)
            compare(second.contentY, second.originY)
            compare(second.count, 60)
            // A new transcript of the same record starts at the top too.
            second.contentY = second.originY + 400
            open_record("r2", "Retro", "s", 61)
            compare(transcript().contentY, transcript().originY)
            compare(transcript().width, detail().width)
            compare(transcript().height, part("record_body").height)
        }

        function test_colours_follow_the_scheme_data() {
            return [{ tag: "light", dark: false, fill: "#fafafa", line: "#e5e5e5", title: "#111111", summary: "#6b6b6b",
                      danger: "#dc2626" },
                    { tag: "dark", dark: true, fill: "#1f1f1f", line: "#363636", title: "#ececec", summary: "#a1a1a1",
                      danger: "#f06363" }]
        }
        function test_colours_follow_the_scheme(data) {
            Theme.dark = data.dark
            verify(Qt.colorEqual(part("record_header").color, data.fill))
            verify(Qt.colorEqual(part("record_header_divider").color, data.line))
            verify(Qt.colorEqual(part("record_title").color, data.title))
            verify(Qt.colorEqual(part("record_summary").color, data.summary))
            verify(Qt.colorEqual(part("delete_button").label_color, data.danger))
        }
    }
}
