import QtQuick
import QtQuick.Controls as Controls
import QtTest
import Kelvra.Ui
import Kelvra.Test
import "root_items.js" as RootItems

// The voice list over the real root: card placement, the rows and what
// reaches the window from them, and the ways it closes.
Item {
    id: scene
    width: 1200
    height: 800

    Component {
        id: root_component
        MainRoot {
            anchors.fill: parent
        }
    }
    Component {
        id: bridge_component
        RecordingBridge {}
    }

    TestCase {
        name: "SelectOverlay"
        when: windowShown

        property var win: null
        property var bridge: null

        function init() {
            scene.width = 1200
            scene.height = 800
            bridge = createTemporaryObject(bridge_component, scene)
            win = createTemporaryObject(root_component, scene, { bridge: bridge })
            win.qwen_voice_labels = ["Cherry", "Ethan", "Serena"]
            win.qwen_voice_index = 1
        }

        function cleanup() {
            Theme.dark = false
            Platform.is_windows = false
        }

        // Opens the Qwen list from outside the settings window (centred)
        // or anchored at `anchor` through the Qwen row's rectangle.
        // The window's follow-ups of a write run on the next turn of the
        // event loop; a page change there would close the list again.
        function open(anchor) {
            if (anchor) {
                win.settings_page = 1
                win.settings_open = true
                wait(0)
                win.qwen_voice_anchor = anchor
            }
            win.voice_picker_target = 1
            win.voice_picker_open = true
            wait(0)
            return overlay()
        }

        function overlay() {
            const layer = RootItems.child_named(RootItems.child_named(win, "content_key_scope"), "SelectOverlay")
            return layer && layer.item ? layer.item : null
        }

        function card(item) {
            return findChild(item, "card")
        }

        function rect_of(item) {
            return [item.x, item.y, item.width, item.height]
        }

        function row(item, index) {
            return findChild(item, "voice_list").row_at(index)
        }

        function labels(count) {
            const rows = []
            for (let i = 0; i < count; ++i)
                rows.push("Voice " + i)
            return rows
        }

        function test_centred_card_and_list() {
            const item = open(null)
            verify(item)
            verify(!win.voice_picker_anchored)
            compare(rect_of(card(item)), [380, 333, 440, 134])
            const list = findChild(item, "voice_list")
            compare(rect_of(list), [7, 7, 426, 120])
            const origin = list.mapToItem(scene, 0, 0)
            compare([origin.x, origin.y], [387, 340])
            verify(!findChild(item, "anchor_touch_area").active)
        }

        function test_card_size_data() {
            return [
                { tag: "20 rows", rows: 20, width: 1200, height: 800, card: [440, 420] },
                { tag: "10 rows", rows: 10, width: 1200, height: 800, card: [440, 414] },
                { tag: "low window", rows: 20, width: 1200, height: 300, card: [440, 260] },
                { tag: "narrow window", rows: 3, width: 400, height: 800, card: [360, 134] },
                { tag: "60 wide", rows: 3, width: 60, height: 800, card: [20, 134] },
                { tag: "no rows", rows: 0, width: 1200, height: 800, card: [440, 14] },
            ]
        }
        function test_card_size(data) {
            scene.width = data.width
            scene.height = data.height
            win.qwen_voice_labels = labels(data.rows)
            const item = open(null)
            compare([card(item).width, card(item).height], data.card)
            const list = findChild(item, "voice_list")
            compare([list.width, list.height], [Math.max(data.card[0] - 14, 50), Math.max(data.card[1] - 14, 50)])
        }

        function test_anchored_placement_data() {
            return [
                { tag: "below", anchor: Qt.rect(300, 200, 260, 38), at: [300, 242] },
                { tag: "near the bottom: above", anchor: Qt.rect(300, 700, 260, 38), at: [300, 562] },
                { tag: "fits neither way: 10 from the top", rows: 20, anchor: Qt.rect(300, 390, 260, 38),
                  at: [300, 10] },
                { tag: "control below the window: 10 above its bottom", anchor: Qt.rect(300, 900, 260, 38),
                  at: [300, 656] },
                { tag: "control above the window: 10 from the top", anchor: Qt.rect(300, -200, 260, 38),
                  at: [300, 10] },
                { tag: "left of 10", anchor: Qt.rect(5, 200, 260, 38), at: [10, 242] },
                { tag: "near the right edge", anchor: Qt.rect(1100, 200, 260, 38), at: [750, 242] },
            ]
        }
        function test_anchored_placement(data) {
            if (data.rows)
                win.qwen_voice_labels = labels(data.rows)
            const item = open(data.anchor)
            verify(win.voice_picker_anchored)
            // The page reports the row's own rectangle once it is laid out.
            win.qwen_voice_anchor = data.anchor
            compare([card(item).x, card(item).y], data.at)
            compare(rect_of(findChild(item, "anchor_touch_area")),
                    [data.anchor.x, data.anchor.y, data.anchor.width, data.anchor.height])
        }

        function test_card_rectangle_written_once_at_creation() {
            const item = open(null)
            compare([win.select_overlay_card_x, win.select_overlay_card_y, win.select_overlay_card_width,
                     win.select_overlay_card_height], [380, 333, 440, 134])
            scene.width = 1000
            win.qwen_voice_labels = labels(5)
            compare(rect_of(card(item)), [280, 293, 440, 214])
            compare([win.select_overlay_card_x, win.select_overlay_card_height], [380, 134])
        }

        function test_rows_show_the_labels_plainly_and_mark_selected_and_current() {
            win.qwen_voice_labels = ["Cherry", "<b>x</b>", "Serena"]
            win.qwen_voice_index = 1
            const item = open(null)
            win.voice_picker_highlight = 2
            const marked = row(item, 1)
            compare(findChild(marked, "title").text, "<b>x</b>")
            compare(findChild(marked, "title").textFormat, Text.PlainText)
            verify(marked.selected && !marked.highlighted)
            verify(row(item, 2).highlighted && !row(item, 2).selected)
            compare(A11yProbe.name(row(item, 0)), "Cherry")
        }

        function test_no_row_selected_for_a_saved_voice_gone() {
            win.qwen_voice_index = -1
            const item = open(null)
            compare(win.voice_picker_highlight, 0)
            for (let i = 0; i < 3; ++i)
                verify(!row(item, i).selected)
        }

        function test_each_way_of_choosing_calls_the_window_once_data() {
            return [
                { tag: "click", how: "click" },
                { tag: "press action", how: "press" },
                { tag: "Space on the row", how: "space" },
                { tag: "Return on the row", how: "return" },
                { tag: "Space in the list", how: "list space" },
                { tag: "Return in the list", how: "list return" },
            ]
        }
        function test_each_way_of_choosing_calls_the_window_once(data) {
            const item = open(null)
            const chosen = row(item, 2)
            if (data.how === "click") {
                mouseClick(chosen)
            } else if (data.how === "press") {
                verify(A11yProbe.press(chosen))
            } else if (data.how.startsWith("list")) {
                win.voice_picker_highlight = 2
                tryVerify(() => findChild(win, "voice_picker_key_scope").activeFocus)
                keyClick(data.how === "list space" ? Qt.Key_Space : Qt.Key_Return)
            } else {
                chosen.forceActiveFocus()
                keyClick(data.how === "space" ? Qt.Key_Space : Qt.Key_Return)
            }
            compare(bridge.calls.filter(call => call.startsWith("change_qwen_voice")), ["change_qwen_voice(2)"])
            compare(win.qwen_voice_index, 2)
            verify(!win.voice_picker_open)
            verify(!overlay())
        }

        function test_choice_while_translating_keeps_the_list_open() {
            win.translation_running = true
            const item = open(null)
            mouseClick(row(item, 2))
            compare(bridge.calls.filter(call => call.startsWith("change_qwen_voice")), [])
            verify(win.voice_picker_open)
            compare(win.qwen_voice_index, 1)
        }

        function test_clicks_outside_the_rows_close_data() {
            return [
                { tag: "backdrop", x: 50, y: 50 },
                { tag: "card margin", x: 303, y: 244 },
                { tag: "opening control", x: 400, y: 220 },
            ]
        }
        function test_clicks_outside_the_rows_close(data) {
            const anchor = Qt.rect(300, 200, 260, 38)
            const item = open(anchor)
            win.qwen_voice_anchor = anchor
            mouseClick(item, data.x, data.y)
            verify(!win.voice_picker_open)
            verify(!overlay())
            compare(bridge.calls.filter(call => call.startsWith("change_qwen_voice")), [])
        }

        function test_scroll_offset_shared_both_ways() {
            win.qwen_voice_labels = labels(20)
            const item = open(null)
            const view = findChild(item, "list_view")
            win.voice_picker_scroll = -200
            compare(view.contentY - view.originY, 200)
            view.contentY = view.originY + 80
            compare(win.voice_picker_scroll, -80)
            // The window's keys move the highlight and reveal it.
            win.voice_picker_highlight = 15
            win.scroll_to_voice_picker_highlight()
            compare(win.voice_picker_scroll, 406 - 16 * 40)
            compare(view.contentY - view.originY, 16 * 40 - 406)
        }

        function test_scroll_bars_by_platform_data() {
            return [
                { tag: "windows, overflowing", windows: true, rows: 20, own: true },
                { tag: "windows, short", windows: true, rows: 3, own: false },
                { tag: "elsewhere, overflowing", windows: false, rows: 20, own: false },
            ]
        }
        function test_scroll_bars_by_platform(data) {
            Platform.is_windows = data.windows
            win.qwen_voice_labels = labels(data.rows)
            const item = open(null)
            const list = findChild(item, "voice_list")
            compare(findChild(list, "scroll_bar").active, data.own)
            compare(findChild(list, "thin_bar").policy,
                    data.windows ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded)
        }

        function test_colours_follow_the_scheme() {
            const item = open(null)
            Theme.dark = true
            compare(String(card(item).color), "#2a2a2a")
            compare(String(card(item).border.color), "#363636")
            Theme.dark = false
            compare(String(card(item).color), "#ffffff")
            compare(String(card(item).border.color), "#e5e5e5")
        }
    }
}
