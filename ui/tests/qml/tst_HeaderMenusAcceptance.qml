import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The header's drop-downs on the real root, held to what the service menu,
// the language picker and its popover host promise: where the service menu
// hangs and how tall it is, the language bar's click band, the route slots'
// click targets, and the picker's height.
Item {
    id: scene
    width: 1200
    height: 800

    TestCase {
        name: "HeaderMenusAcceptance"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        property var win: null

        function init() {
            scene.width = 1200
            scene.height = 800
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.signed_in = true
        }

        function cleanup() {
            Lang.select_language("")
        }

        function layer_item(label) {
            return findChild(win, label).item
        }

        function service_panel() {
            win.service_menu_open = true
            wait(0)
            return findChild(layer_item("ServiceMenu"), "panel")
        }

        function test_service_menu_place_data() {
            return [
                { tag: "venue page with an anchor", page: 2, chips: true, width: 1200, anchor_x: 500, x: () => 264, y: 48 },
                { tag: "without the chips", page: 0, chips: false, width: 1200, anchor_x: 500, x: () => 264, y: 48 },
                { tag: "narrow window", page: 0, chips: true, width: 480, anchor_x: 300, x: () => 260, y: 70 },
                { tag: "anchor not a number", page: 0, chips: true, width: 1200, anchor_x: NaN,
                  x: panel => 1200 - panel.width - 10, y: 70 },
            ]
        }
        function test_service_menu_place(data) {
            scene.width = data.width
            win.four_chip_layout = data.chips
            win.active_page = data.page
            win.popup_anchor_rect = Qt.rect(data.anchor_x, 30, 80, 36)
            // The page change's own reactions run first.
            wait(0)
            const panel = service_panel()
            verify(panel.x >= 260)
            compare(panel.x, data.x(panel))
            compare(panel.y, data.y)
        }

        // Padding 14, the service rows (55 with a subtitle, 40 without), the
        // divider 13 and the manage row 40.
        function test_service_menu_height() {
            const panel = service_panel()
            let rows = 0
            for (const service of [3, 0, 1, 2]) {
                const row = findChild(panel, "service_row_" + service)
                verify(row.height === 40 || row.height === 55, "row " + service)
                compare(row.height, row.subtitle === "" ? 40 : 55, "row " + service)
                rows += row.height
            }
            compare(panel.height, 14 + rows + 13 + 40)
        }

        function open_picker(side) {
            win.language_picker_slot_mode = false
            win.language_picker_side = side
            win.language_picker_open = true
            wait(0)
        }

        // Left edges count as the button, right edges do not.
        function test_band_edges_data() {
            return [
                { tag: "first button's left edge", open: 1, edge: "left0", side: 0 },
                { tag: "second button's left edge", open: 0, edge: "left1", side: 1 },
                { tag: "second button's right edge", open: 0, edge: "right1", side: -1 },
            ]
        }
        function test_band_edges(data) {
            open_picker(data.open)
            const x = data.edge === "left0" ? win.service_pill_width + 293
                : data.edge === "left1" ? win.target_language_button_x
                : win.target_language_button_x + win.target_language_button_width
            mouseClick(findChild(layer_item("LanguageListPopup"), "click_catcher"), Math.ceil(x), 26)
            if (data.side < 0) {
                verify(!win.language_picker_open)
            } else {
                verify(win.language_picker_open)
                compare(win.language_picker_side, data.side)
            }
        }

        // A slot button from x 230 to 290 takes clicks from 252 on; left of
        // that the click is an outside one and closes the list.
        function test_slot_targets_start_at_252() {
            win.four_chip_layout = true
            wait(0)
            win.language_chip_centres = [600, 260, 700, 800]
            win.language_chip_widths = [60, 60, 60, 60]
            win.language_chip_tops = [30, 30, 30, 30]
            win.open_service_menu(0)
            wait(0)
            const target = findChild(layer_item("LanguageListPopup"), "slot_hit_area_1")
            compare(target.x, 252)
            compare(target.width, 38)
            mouseClick(target, 1, 18)
            verify(win.language_picker_open)
            compare(win.language_picker_slot, 1)
            mouseClick(findChild(layer_item("LanguageListPopup"), "click_catcher"), 250, 30)
            verify(!win.language_picker_open)
        }

        function languages(count) {
            const names = []
            for (let i = 0; i < count; ++i)
                names.push("Language " + i)
            return names
        }

        function test_picker_height_data() {
            return [
                { tag: "few rows shrink", rows: 3, capped: false },
                { tag: "many rows stop at 580", rows: 30, capped: true },
            ]
        }
        function test_picker_height(data) {
            win.venue_source_languages = languages(data.rows)
            win.language_picker_venue = true
            open_picker(0)
            const popover = findChild(layer_item("LanguageListPopup"), "LanguagePickerPopover").item
            const card = findChild(popover, "card")
            const content = findChild(popover, "list_column").implicitHeight
            compare(card.height, data.capped ? 580 : content + 14)
            compare(findChild(popover, "list_area").contentHeight > findChild(popover, "list_area").height, data.capped)
        }
    }
}
