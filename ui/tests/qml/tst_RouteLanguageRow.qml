import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 600
    height: 400

    Item {
        id: host
        x: 20
        y: 30
        width: 300
        height: 200
    }

    TestCase {
        name: "RouteLanguageRow"
        when: windowShown

        Component {
            id: row_component
            RouteLanguageRow {
                x: 10
                width: 240
                input_languages: ["中文", "English", "日本語"]
                output_languages: ["中文", "English"]
                confirmed_indices: [1, 0, 2, 1]
                // Kept from creation on, before a spy could attach.
                property var anchor_reports: []
                onAnchor_moved: (slot, x, y) => anchor_reports = anchor_reports.concat([[slot, x, y]])
            }
        }
        Component {
            id: spy_component
            SignalSpy {}
        }

        function make(route, kind) {
            const row = createTemporaryObject(row_component, host, {route_kind: route, row_kind: kind})
            const spy = name => createTemporaryObject(spy_component, scene, {target: row, signalName: name})
            return {row: row, select: findChild(row, "select"), caption: findChild(row, "caption"),
                    chosen: spy("language_chosen"), popup: spy("popup_changed")}
        }

        // Opens the list (highlighting the current row), moves down
        // `steps` rows and accepts.
        function pick(select, steps) {
            select.forceActiveFocus()
            select.popup.open()
            tryCompare(select, "open", true)
            for (let i = 0; i < steps; ++i)
                keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(select, "open", false)
        }

        function cleanup() {
            Lang.select_language("")
            Theme.dark = false
        }

        function test_four_slots_in_both_languages_data() {
            return [
                {route: 0, kind: 0, slot: 0, index: 1, zh: "我说 · 输入语言", en: "I speak · Input language",
                 caption_zh: "输入语言（60种）", caption_en: "Input language (60)"},
                {route: 0, kind: 1, slot: 1, index: 0, zh: "对方听 · 译声语言", en: "They hear · Spoken output",
                 caption_zh: "译声语言（29种）", caption_en: "Spoken output (29)"},
                {route: 1, kind: 0, slot: 2, index: 2, zh: "对方说 · 输入语言", en: "They speak · Input language",
                 caption_zh: "输入语言（60种）", caption_en: "Input language (60)"},
                {route: 1, kind: 1, slot: 3, index: 1, zh: "我听 · 译声语言", en: "I hear · Spoken output",
                 caption_zh: "译声语言（29种）", caption_en: "Spoken output (29)"},
            ]
        }
        function test_four_slots_in_both_languages(data) {
            const made = make(data.route, data.kind)
            compare(made.row.slot, data.slot)
            compare(made.select.currentIndex, data.index)
            compare(made.select.Accessible.name, data.zh)
            compare(made.caption.text, data.caption_zh)
            verify(Lang.select_language("en"))
            compare(made.select.Accessible.name, data.en)
            compare(made.caption.text, data.caption_en)
        }

        function test_slot_saturates_truncates_and_takes_nan_as_zero() {
            const row = make(0, 0).row
            compare(row.slot_of(1, 0.9), 2)
            compare(row.slot_of(-1, 0.5), -1)
            compare(row.slot_of(1e12, 0), 2147483647)
            compare(row.slot_of(-1e12, 0), -2147483648)
            compare(row.slot_of(NaN, 1), 0)
        }

        function test_caption_colour_follows_the_scheme() {
            const made = make(0, 0)
            compare(made.caption.font.pixelSize, 12)
            compare(made.caption.color, "#6b6b6b")
            Theme.dark = true
            compare(made.caption.color, "#a1a1a1")
            verify(made.select.y >= made.caption.height + 6 - 0.5)
        }

        function test_a_missing_confirmed_entry_is_zero() {
            const made = make(1, 1)
            made.row.confirmed_indices = [1]
            compare(made.row.confirmed_index, 0)
            compare(made.select.currentIndex, 0)
        }

        function test_picks_request_and_the_select_follows_only_the_confirmed_choice() {
            const made = make(0, 0)
            pick(made.select, 0)
            compare(made.chosen.count, 0)
            compare(made.select.currentIndex, 1)

            pick(made.select, 1)
            compare(made.chosen.count, 1)
            compare(made.chosen.signalArguments[0][0], 0)
            compare(made.chosen.signalArguments[0][1], 2)
            compare(made.select.currentIndex, 1)

            made.row.confirmed_indices = [2, 0, 2, 1]
            compare(made.select.currentIndex, 2)
            compare(made.select.value_text, "日本語")
        }

        function test_popup_open_and_close_are_reported_with_the_slot() {
            const made = make(1, 1)
            made.select.popup.open()
            tryCompare(made.popup, "count", 1)
            made.select.popup.close()
            tryCompare(made.popup, "count", 2)
            compare(made.popup.signalArguments[0][0], 3)
            compare(made.popup.signalArguments[0][1], true)
            compare(made.popup.signalArguments[1][1], false)
        }

        function test_anchor_at_creation_and_after_a_parent_moves() {
            const made = make(0, 1)
            const reports = made.row.anchor_reports
            verify(reports.length >= 1)
            let last = reports[reports.length - 1]
            compare(last[0], 1)
            compare(last[1], 20 + 10 + 120)
            compare(last[2], 30 + made.select.y + made.select.height / 2)
            host.x = 70
            last = made.row.anchor_reports[made.row.anchor_reports.length - 1]
            compare(last[1], 70 + 10 + 120)
            host.x = 20
        }

        function test_disabled_row_does_not_open() {
            const made = make(0, 0)
            made.row.enabled = false
            mouseClick(made.select)
            compare(made.select.open, false)
            compare(made.popup.count, 0)
        }
    }
}
