import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The balance, rate and estimate row on the real root: its texts, and the
// five anchor lists it keeps current while the line scrolls or its values
// change.
Item {
    id: scene
    width: 1252
    height: 1100

    TestCase {
        name: "PriceEstimateRow"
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
            win = createTemporaryObject(root_component, scene)
            win.is_windows = true
            tryCompare(Platform, "is_windows", true)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
            Platform.is_windows = false
            RuntimeText.enabled = false
        }

        function part(name) {
            polish.settle(this, scene)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            return findChild(findChild(page, "home_panel_slot").item, name)
        }

        function show_row(writes) {
            win.signed_in = true
            win.managed_access = true
            win.balance_text = "¥12.345"
            win.price_amount_text = "$0.020"
            win.meeting_estimated_time = "12.5"
            win.speak_enabled = true
            for (const name in writes || {})
                win[name] = writes[name]
            return part("PriceEstimateRow")
        }

        function anchor_lists() {
            return { lead_x: win.price_anchor_lead_x, lead_y: win.price_anchor_lead_y,
                     left: win.price_anchor_value_left, right: win.price_anchor_value_right,
                     value_y: win.price_anchor_value_y }
        }

        function window_x(item) {
            return item.mapToItem(null, 0, 0).x
        }

        function test_texts_data() {
            return [
                { tag: "estimate with a direction on", writes: {}, time: "12.5 分钟", price: "$0.020 / 分钟" },
                { tag: "both directions off", writes: { speak_enabled: false, listen_enabled: false },
                  time: "待选音频", price: "$0.020 / 分钟" },
                { tag: "no estimate", writes: { meeting_estimated_time: "" }, time: "待定", price: "$0.020 / 分钟" },
                { tag: "no price", writes: { price_amount_text: "" }, time: "12.5 分钟", price: "待定" },
                { tag: "venue page ignores the directions", page: 2,
                  writes: { speak_enabled: false, venue_estimated_time: "<0.1" }, time: "<0.1 分钟",
                  price: "$0.020 / 分钟" },
                { tag: "English", language: "en", writes: { listen_enabled: true, speak_enabled: false },
                  time: "12.5 min", price: "$0.020 / min", labels: ["Balance", "Model rate", "Estimated time"] },
                { tag: "English, both off", language: "en", writes: { speak_enabled: false },
                  time: "Select audio", price: "$0.020 / min" },
                { tag: "English, no price", language: "en", writes: { price_amount_text: "" },
                  time: "12.5 min", price: "Pending" },
            ]
        }
        function test_texts(data) {
            Lang.select_language(data.language || "")
            win.active_page = data.page || 0
            const row = show_row(data.writes)
            compare(findChild(row, "time_value").text, data.time)
            compare(findChild(row, "price_value").text, data.price)
            compare(findChild(row, "balance_value").text, "¥12.345")
            compare(A11yProbe.name(findChild(row, "time_value")), data.time)
            if (data.labels)
                compare([findChild(row, "row_label").text, findChild(row, "price_label").text,
                         findChild(row, "time_label").text], data.labels)
        }

        function test_balance_placeholder_goes_through_the_run_time_translation() {
            const row = show_row({ balance_text: "余额待查询" })
            compare(findChild(row, "balance_value").text, "余额待查询")
            RuntimeText.backend = null
            RuntimeText.enabled = true
            compare(findChild(row, "balance_value").text, RuntimeText.localize_text("余额待查询"))
        }

        function test_only_for_a_signed_in_user_on_the_service() {
            compare(part("PriceEstimateRow"), null)
            show_row()
            verify(part("PriceEstimateRow") !== null)
            win.managed_access = false
            compare(part("estimate_section").visible, false)
        }

        function test_geometry_and_colours_data() {
            return [{ tag: "light", dark: false, text: "#111111", muted: "#6b6b6b" },
                    { tag: "dark", dark: true, text: "#ececec", muted: "#a1a1a1" }]
        }
        function test_geometry_and_colours(data) {
            Theme.dark = data.dark
            const row = show_row()
            compare([row.width, row.height], [694, 51])
            const view = findChild(row, "figures_view")
            compare(view.mapToItem(row, 0, 0).x, 16 + 18 + 12 + 112 + 12)
            compare(view.width, 694 - 16 - 170)
            compare(findChild(row, "row_label").font.pixelSize, 13)
            const balance = findChild(row, "balance_value")
            const label = findChild(row, "price_label")
            const price = findChild(row, "price_value")
            compare([balance.font.pixelSize, label.font.pixelSize, price.font.pixelSize], [14, 13, 14])
            verify(Qt.colorEqual(balance.color, data.text))
            verify(Qt.colorEqual(label.color, data.muted))
            // Packed from the left, 10 apart, at natural widths.
            compare(balance.x, 0)
            compare(balance.width, balance.implicitWidth)
            compare(label.x, balance.width + 10 + findChild(row, "figures").children[1].width + 10)
        }

        function test_creation_reports_every_anchor() {
            const row = show_row()
            const icon_cell = row.icon_cell
            const groups = [[icon_cell, findChild(row, "balance_value")],
                            [findChild(row, "price_label"), findChild(row, "price_value")],
                            [findChild(row, "time_label"), findChild(row, "time_value")]]
            const got = anchor_lists()
            for (let r = 0; r < 3; ++r) {
                const lead = groups[r][0].mapToItem(null, 0, 0)
                const value = groups[r][1].mapToItem(null, 0, 0)
                compare(got.lead_x[r], lead.x, "lead x " + r)
                compare(got.lead_y[r], lead.y + 25.5, "lead y " + r)
                compare(got.left[r], value.x, "left " + r)
                compare(got.right[r], value.x + groups[r][1].implicitWidth, "right " + r)
                compare(got.value_y[r], value.y + 25.5, "value y " + r)
            }
            verify(got.left[2] > got.left[1] && got.left[1] > got.left[0] && got.left[0] > got.lead_x[0])
        }

        function test_scrolling_moves_the_scrolled_anchors_only() {
            // A narrow window, so the line overflows.
            scene.width = 252 + 480
            const row = show_row({ balance_text: "¥123456789.123456" })
            const view = findChild(row, "figures_view")
            verify(view.contentWidth > view.width)
            const before = anchor_lists()
            view.contentX = 40
            polish.settle(this, scene)
            const after = anchor_lists()
            compare(after.lead_x[0], before.lead_x[0])
            for (let r = 0; r < 3; ++r) {
                if (r > 0)
                    compare(after.lead_x[r], before.lead_x[r] - 40)
                compare(after.left[r], before.left[r] - 40)
                compare(after.right[r], before.right[r] - 40)
            }
            compare(after.lead_y, before.lead_y)
            compare(after.value_y, before.value_y)
        }

        // Cut at the view's edge, the line ends in an ellipsis over what is
        // cut, until it is scrolled to its end; a line that fits has none.
        function test_a_line_cut_at_the_edge_ends_in_an_ellipsis_data() {
            return [{ tag: "fits", page: 1000, english: false, cut: false },
                    { tag: "English at the narrowest window", page: 980 - 252, english: true, cut: true }]
        }
        function test_a_line_cut_at_the_edge_ends_in_an_ellipsis(data) {
            if (data.english)
                Lang.select_language("en")
            win.ui_english = data.english
            scene.width = 252 + data.page
            const row = show_row({ balance_text: "¥1234.56", speak_enabled: false, listen_enabled: false })
            const view = findChild(row, "figures_view")
            const mark = findChild(row, "more_mark")
            compare(view.contentWidth > view.width, data.cut)
            compare(mark.visible, data.cut)
            if (!data.cut)
                return
            const edge = view.mapToItem(null, view.width, 0).x
            compare(mark.mapToItem(null, mark.width, 0).x, edge)
            const time = findChild(row, "time_value")
            verify(time.mapToItem(null, 0, 0).x < edge && time.mapToItem(null, time.implicitWidth, 0).x > edge)
            view.contentX = view.contentWidth - view.width
            polish.settle(this, scene)
            compare(mark.visible, false)
            compare(time.mapToItem(null, time.implicitWidth, 0).x <= edge, true)
        }

        function test_a_longer_balance_shifts_the_other_groups() {
            const row = show_row()
            const balance = findChild(row, "balance_value")
            const before = anchor_lists()
            const short_width = balance.implicitWidth
            win.balance_text = "¥12345.678"
            polish.settle(this, scene)
            const grown = balance.implicitWidth - short_width
            verify(grown > 0)
            const after = anchor_lists()
            compare(after.left[0], before.left[0])
            compare(after.right[0], before.right[0] + grown)
            for (let r = 1; r < 3; ++r) {
                compare(after.lead_x[r], before.lead_x[r] + grown)
                compare(after.left[r], before.left[r] + grown)
                compare(after.right[r], before.right[r] + grown)
            }
            // An empty value still reports its left edge.
            win.balance_text = ""
            polish.settle(this, scene)
            compare(anchor_lists().right[0], anchor_lists().left[0])
        }

        function test_panel_moving_down_moves_every_y() {
            show_row()
            const before = anchor_lists()
            win.voice_settings_message = "音色设置保存失败，请重试"
            // The notice sits below the card: nothing moves. A failure notice above it does.
            polish.settle(this, scene)
            compare(anchor_lists().value_y, before.value_y)
            win.status_text = "配置错误"
            win.session_phase = 4
            polish.settle(this, scene)
            const after = anchor_lists()
            const shift = after.value_y[0] - before.value_y[0]
            verify(shift > 0)
            for (let r = 0; r < 3; ++r) {
                compare(after.lead_y[r], before.lead_y[r] + shift)
                compare(after.value_y[r], before.value_y[r] + shift)
            }
        }
    }
}
