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
            Theme.dark = false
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
            compare(findChild(row, "headline").text, "1001 Token")
            compare(findChild(row, "leading_note").text, "12-17 14:01 · 我说")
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
            verify(page().scroll_bar_shown)
        }

        function test_long_texts_are_cut_on_their_lines() {
            win.latest_records = TestRows.make(win, "LatestRecordRows", [{
                "started_text": "12-17 14:02 · 我说 · " + "long ".repeat(60), "amount_text": "12,480 Token",
                "summary_text": "Qwen · " + "long ".repeat(60), "details_text": "" }])
            const row = rows()[0]
            const tokens = findChild(row, "headline")
            compare(tokens.x + tokens.width, row.width - 14)
            const time = findChild(row, "leading_note")
            compare(time.x + time.width, tokens.x - 12)
            verify(time.truncated)
            verify(findChild(row, "summary_text").truncated)
            compare(row.height, 88)
            const toggle = findChild(row, "details_toggle")
            compare([toggle.x, toggle.width, toggle.height], [row.width - 14 - 104, 104, 28])
            compare(findChild(toggle, "label").width, 104)
            // Empty details still unfold, by one empty line.
            mouseClick(toggle)
            const details = findChild(row, "details_text")
            compare(details.implicitHeight, 18)
            compare(row.height, 102 + 18)
            verify(row.has_focus)
        }

        function test_card_and_toggle_look_data() {
            return [
                { tag: "light", dark: false, card: "#fafafa", border: "#e5e5e5", hover: "#0d111111",
                  pressed: "#17111111", ring: "#4d2f6feb" },
                { tag: "dark", dark: true, card: "#1f1f1f", border: "#363636", hover: "#0dececec",
                  pressed: "#17ececec", ring: "#4d5a8cf0" }
            ]
        }
        function test_card_and_toggle_look(data) {
            Theme.dark = data.dark
            win.latest_records = records(1)
            const row = rows()[0]
            compare(row.color, data.card)
            compare(row.border.color, data.border)
            compare([row.radius, row.border.width], [12, 1])
            const toggle = findChild(row, "details_toggle")
            compare(toggle.fill_color, "#00000000")
            verify(!findChild(toggle, "icon_label_slot").active, "plain label, no icon")
            mouseMove(toggle, 50, 14)
            compare(toggle.fill_color, data.hover)
            mousePress(toggle, 50, 14)
            compare(toggle.fill_color, data.pressed)
            mouseRelease(toggle, 50, 14)
            const ring = findChild(toggle, "focus_ring")
            compare([ring.x, ring.y, ring.width, ring.height], [-3, -3, 110, 34])
            compare(ring.border.color, data.ring)
        }
    }
}
