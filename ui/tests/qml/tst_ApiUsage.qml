import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The usage view of the account page on the real root: the record rows and
// their details toggle, the list's height, and the empty state.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "ApiUsage"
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

        function init() {
            failOnWarning(/.*/)
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.signed_in = true
            win.settings_page = 4
            win.settings_open = true
        }

        function cleanup() {
            Lang.select_language("")
        }

        function page() {
            polish.settle(this, scene)
            const shell = findChild(win, "SettingsWindow").item
            return findChild(shell, "account_page_slot").item
        }

        function records(count, details) {
            const rows = []
            for (let i = 0; i < count; ++i)
                rows.push({ "started_text": "12-17 14:0" + (i % 10) + " · 我说", "amount_text": (1000 + i) + " Token",
                            "summary_text": "Qwen · 12.40 分钟 · 已确认", "details_text": details ?? "输入 800 · 输出 200" })
            return TestRows.make(win, "LatestRecordRows", rows)
        }

        function list() {
            return findChild(page(), "api_usage_record_list").item
        }

        function rows() {
            const found = []
            const column = list()
            for (let i = 0; i < column.children.length; ++i)
                if (column.children[i].objectName === "ApiUsageRecordRow")
                    found.push(column.children[i])
            return found
        }

        function test_empty_state_only_without_rows() {
            const empty = findChild(page(), "api_usage_empty_state")
            verify(empty.active)
            compare(empty.height, 108)
            compare(list().height, 0)
            win.latest_records = records(1)
            verify(!findChild(page(), "api_usage_empty_state").active)
            win.latest_records = records(0)
            verify(findChild(page(), "api_usage_empty_state").active)
        }

        function test_row_texts_and_toggle() {
            win.latest_records = records(2, "输入 8,200 · 输出 4,280")
            const row = rows()[1]
            compare(row.height, 88)
            compare(findChild(row, "tokens_text").text, "1001 Token")
            compare(findChild(row, "time_text").text, "12-17 14:01 · 我说")
            compare(findChild(row, "summary_text").text, "Qwen · 12.40 分钟 · 已确认")
            verify(!findChild(row, "details_text").visible)
            const toggle = findChild(row, "details_toggle")
            compare(toggle.text, "Token 明细")
            mouseClick(toggle)
            const details = findChild(row, "details_text")
            verify(details.visible)
            compare(details.text, "输入 8,200 · 输出 4,280")
            compare(row.height, details.implicitHeight + 102)
            compare(toggle.text, "收起明细")
            verify(toggle.activeFocus)
            // Each row keeps its own state.
            compare(rows()[0].height, 88)
            keyClick(Qt.Key_Space)
            compare(row.height, 88)
            compare(toggle.text, "Token 明细")
            Lang.select_language("en")
            compare(toggle.text, "Token details")
        }

        function test_hundred_rows() {
            win.latest_records = records(100)
            polish.settle(this, scene)
            compare(list().height, 9790)
            const all = rows()
            compare(all.length, 100)
            compare(all[99].y, 99 * 98)
            // The page scrolls them.
            verify(page().overflow)
        }

        function test_long_texts_are_cut_on_their_lines() {
            win.latest_records = TestRows.make(win, "LatestRecordRows", [{
                "started_text": "12-17 14:02 · 我说 · " + "long ".repeat(60), "amount_text": "12,480 Token",
                "summary_text": "Qwen · " + "long ".repeat(60), "details_text": "" }])
            const row = rows()[0]
            const tokens = findChild(row, "tokens_text")
            compare(tokens.x + tokens.width, row.width - 14)
            const time = findChild(row, "time_text")
            compare(time.x + time.width, tokens.x - 12)
            verify(time.truncated)
            verify(findChild(row, "summary_text").truncated)
            compare(row.height, 88)
        }
    }
}
