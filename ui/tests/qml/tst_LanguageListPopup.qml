import QtQuick
import QtQuick.Controls as Controls
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The language popovers on the real root: the click band over the
// language buttons, the slot card's place and size, its hit areas, and the
// picker's texts, venue rows, height and note.
Item {
    id: scene
    width: 1200
    height: 800

    TestCase {
        name: "LanguageListPopup"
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
            failOnWarning(/.*/)
            scene.height = 800
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.signed_in = true
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
            Platform.is_windows = false
        }

        function popup() {
            return findChild(win, "LanguageListPopup").item
        }

        function part(name) {
            return findChild(popup(), name)
        }

        function open_picker(side) {
            win.language_picker_slot_mode = false
            win.language_picker_side = side
            win.language_picker_open = true
            wait(0)
        }

        function open_slot(slot, centre, width) {
            win.four_chip_layout = true
            // Let the layout change's own reaction run before the card opens.
            wait(0)
            win.language_chip_centres = [centre, centre, centre, centre]
            win.language_chip_widths = [width, width, width, width]
            win.language_chip_tops = [30, 30, 30, 30]
            win.open_service_menu(slot)
            wait(0)
            verify(win.language_picker_slot_mode)
        }

        function test_band_data() {
            return [
                { tag: "left top edge", y: 8, button: 0, side: 0 },
                { tag: "left bottom edge", y: 44, button: 0, side: 0 },
                { tag: "below the band", y: 45, button: 0, side: -1 },
                { tag: "right", y: 20, button: 1, side: 1 },
                { tag: "right edge", y: 20, button: 2, side: -1 }
            ]
        }
        function test_band(data) {
            open_picker(0)
            let x = win.service_pill_width + 293 + 2
            if (data.button === 1)
                x = win.target_language_button_x + 2
            else if (data.button === 2)
                x = Math.ceil(win.target_language_button_x + win.target_language_button_width)
            mouseClick(part("click_catcher"), x, data.y)
            // A toggle for side 0 closes the open picker; one for side 1
            // moves it; a click elsewhere closes it.
            if (data.side === 1) {
                verify(win.language_picker_open)
                compare(win.language_picker_side, 1)
            } else {
                verify(!win.language_picker_open)
            }
        }

        function test_slot_card_click_outside_closes() {
            open_slot(0, 600, 60)
            mouseClick(part("click_catcher"), win.service_pill_width + 295, 20)
            verify(!win.language_picker_open)
        }

        function test_slot_card_place_data() {
            return [
                { tag: "under the chip", centre: 600, width: 60, x: 570 },
                { tag: "left clamp", centre: 100, width: 60, x: 260 },
                { tag: "right clamp", centre: 1190, width: 60, x: 1200 - 268 }
            ]
        }
        function test_slot_card_place(data) {
            open_slot(1, data.centre, data.width)
            const card = findChild(part("LanguageSlotCard").item, "card")
            compare(card.x, data.x)
            compare(card.y, 48)
            const rows = win.language_picker_rows.length
            compare(card.height, Math.min(rows * 40 + 14, scene.height - 48 - 12, 420))
        }

        function test_slot_card_height_caps_data() {
            return [
                { tag: "eight rows", window: 800, rows: 8, height: 8 * 40 + 14 },
                { tag: "at 420", window: 800, rows: 60, height: 420 },
                { tag: "at the window", window: 300, rows: 60, height: 300 - 48 - 12 }
            ]
        }
        function test_slot_card_height_caps(data) {
            scene.height = data.window
            const rows = []
            for (let i = 0; i < data.rows; ++i)
                rows.push("L" + i)
            win.input_language_rows = rows
            open_slot(0, 600, 60)
            compare(findChild(part("LanguageSlotCard").item, "card").height, data.height)
        }

        function test_hit_areas_data() {
            return [
                { tag: "inside", centre: 600, width: 60, x: 570, w: 60 },
                { tag: "starts at 252", centre: 250, width: 60, x: 252, w: 28 },
                { tag: "left of 252", centre: 100, width: 60, x: 252, w: 0 },
                { tag: "cut at the window", centre: 1190, width: 60, x: 1160, w: 40 }
            ]
        }
        function test_hit_areas(data) {
            open_slot(0, data.centre, data.width)
            const area = part("slot_hit_area_2")
            compare(area.x, data.x)
            compare(area.width, data.w)
            compare(area.y, 12)
            compare(area.height, 36)
        }

        function test_hit_area_moves_and_closes() {
            open_slot(0, 600, 60)
            win.language_chip_centres = [400, 500, 600, 700]
            mouseClick(part("slot_hit_area_1"))
            compare(win.language_picker_slot, 1)
            verify(win.language_picker_open)
            mouseClick(part("slot_hit_area_1"))
            verify(!win.language_picker_open)
        }

        function test_picker_texts_data() {
            return [
                { tag: "meeting 0 zh", venue: false, side: 0, en: false, header: "我说的语言" },
                { tag: "meeting 1 en", venue: false, side: 1, en: true, header: "Language they speak" },
                { tag: "venue 0 en", venue: true, side: 0, en: true, header: "Venue speech language" },
                { tag: "venue 1 zh", venue: true, side: 1, en: false, header: "扬声器播报的语言" }
            ]
        }
        function test_picker_texts(data) {
            Lang.select_language(data.en ? "en" : "zh")
            win.language_picker_venue = data.venue
            open_picker(data.side)
            const popover = part("LanguagePickerPopover").item
            compare(findChild(popover, "header").text, data.header)
            const hint = findChild(popover, "hint").text
            verify(hint.indexOf(data.venue ? (data.en ? "voice" : "音色") : (data.en ? "swaps" : "互换")) >= 0, hint)
        }

        function test_venue_rows_and_height() {
            win.venue_source_languages = ["中文", "English", "日本語"]
            win.venue_target_languages = ["中文", "English", "日本語"]
            win.venue_running = true
            win.language_picker_venue = true
            open_picker(0)
            win.language_picker_highlight = 1
            const popover = part("LanguagePickerPopover").item
            const card = findChild(popover, "card")
            const column = findChild(popover, "list_column")
            compare(card.height, Math.min(column.implicitHeight + 14, 580))
            const rows = []
            for (let i = 0; i < column.children.length; ++i) {
                if (column.children[i].objectName === "VenueLanguageRow")
                    rows.push(column.children[i])
            }
            compare(rows.length, 3)
            compare(rows[0].height, 40)
            // While the venue runs rows are disabled, the highlight still rings.
            verify(!rows[1].enabled)
            verify(rows[1].highlighted)
        }

        // The window's own bar stands at the list's right edge exactly while
        // the rows overflow, and the rows leave it its strip; elsewhere the
        // toolkit's thin bar serves, as needed.
        function test_picker_scroll_bar_data() {
            return [
                { tag: "60 rows, own bar", windows: true, rows: 60, bar: true },
                { tag: "5 rows, own bar", windows: true, rows: 5, bar: false },
                { tag: "60 rows, thin bar", windows: false, rows: 60, bar: false },
                { tag: "5 rows, thin bar", windows: false, rows: 5, bar: false }
            ]
        }
        function test_picker_scroll_bar(data) {
            win.is_windows = data.windows
            const names = []
            for (let i = 0; i < data.rows; ++i)
                names.push("Language " + i)
            win.venue_source_languages = names
            win.language_picker_venue = true
            open_picker(0)
            const popover = part("LanguagePickerPopover").item
            const card = findChild(popover, "card")
            const area = findChild(popover, "list_area")
            const column = findChild(popover, "list_column")
            const slot = findChild(popover, "picker_scroll_bar")
            compare(card.height, data.rows === 60 ? 580 : column.implicitHeight + 14)
            compare(slot.item !== null, data.bar)
            const inset = data.windows ? 6 : 0
            compare(column.width, area.width - (data.bar ? 15 : 0) - 2 * inset)
            compare(findChild(popover, "thin_bar").policy, data.windows ? Controls.ScrollBar.AlwaysOff
                                                                       : Controls.ScrollBar.AsNeeded)
            if (!data.bar)
                return
            const bar = slot.item
            compare(slot.x, data.windows ? 1 + 243 : 7 + 231)
            compare(slot.y, area.y)
            compare(bar.height, area.height)
            compare(bar.visible_size, area.height)
            compare(bar.maximum, column.implicitHeight - area.height)
            compare(bar.end_radius, 11)
            // The bar moves the list, and follows the moves the keys make.
            mouseClick(findChild(bar, "down_arrow"))
            compare(area.contentY, 40)
            win.language_picker_scroll = -120
            compare(area.contentY, 120)
            compare(bar.value, -120)
        }

        function test_other_model_note_data() {
            return [
                { tag: "meeting doubao", venue: false, meeting: 0, venue_service: 3, shown: true },
                { tag: "meeting qwen", venue: false, meeting: 3, venue_service: 0, shown: false },
                { tag: "venue doubao", venue: true, meeting: 3, venue_service: 0, shown: true },
                { tag: "venue qwen", venue: true, meeting: 0, venue_service: 3, shown: false }
            ]
        }
        function test_other_model_note(data) {
            win.service_index = data.meeting
            win.venue_provider_index = data.venue_service
            win.language_picker_venue = data.venue
            open_picker(0)
            compare(findChild(part("LanguagePickerPopover").item, "OtherModelNote").visible, data.shown)
        }
    }
}
