import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The header's four direction chips on the real root: when they replace
// the language bar, what each shows, the slot lists they open, where they
// report themselves and their state during a session.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "DirectionLabels"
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
            scene.width = 1280
            win = createTemporaryObject(root_component, scene)
            win.input_language_rows = ["中文", "English", "日本語"]
            win.output_language_rows = ["中文（听）", "English (hear)", "日本語（听）"]
            win.four_chip_layout = true
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function header() {
            polish.settle(this, scene)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            return findChild(page, "session_status_header")
        }

        function labels() {
            return findChild(header(), "direction_labels_slot").item
        }

        function chip(slot) {
            return findChild(findChild(labels(), "direction_label_" + slot), "select")
        }

        function test_chips_replace_the_bar_off_the_venue_page() {
            verify(labels() !== null)
            compare(findChild(header(), "language_bar_slot").item, null)
            win.active_page = 2
            compare(labels(), null)
            verify(findChild(header(), "language_bar_slot").item !== null)
            win.active_page = 0
            win.four_chip_layout = false
            compare(labels(), null)
            verify(findChild(header(), "language_bar_slot").item !== null)
        }

        function test_chips_show_the_rows_of_their_sides() {
            compare([0, 1, 2, 3].map(slot => chip(slot).value), ["中文", "English (hear)", "English", "中文（听）"])
            compare([0, 1, 2, 3].map(slot => chip(slot).label), ["我说", "对方听", "对方说", "我听"])
            win.language_chip_rows = [2, 0, 0, 7]
            compare([0, 1, 2, 3].map(slot => chip(slot).value), ["日本語", "中文（听）", "中文", ""])
            compare(A11yProbe.name(chip(0)), "我说 日本語")
            Lang.select_language("en")
            compare(A11yProbe.name(chip(1)), "They hear 中文（听）")
        }

        function test_chip_click_opens_its_slot_and_moves_between_slots() {
            mouseClick(chip(2))
            compare(win.language_picker_open, true)
            compare(win.language_picker_slot_mode, true)
            compare(win.language_picker_slot, 2)
            compare([0, 1, 2, 3].map(slot => chip(slot).open), [false, false, true, false])
            // The same slot again closes, through whatever covers the chip now.
            mouseClick(chip(2))
            compare(win.language_picker_open, false)
            compare([0, 1, 2, 3].map(slot => chip(slot).open), [false, false, false, false])
            A11yProbe.press(chip(1))
            A11yProbe.press(chip(2))
            compare(win.language_picker_slot, 2)
            compare([0, 1, 2, 3].map(slot => chip(slot).open), [false, false, true, false])
        }

        function test_chips_are_disabled_while_a_session_is_active_data() {
            return [{ tag: "running", writes: { translation_running: true } },
                    { tag: "preflight", writes: { meeting_start_state: 1 } }]
        }
        function test_chips_are_disabled_while_a_session_is_active(data) {
            for (const name in data.writes)
                win[name] = data.writes[name]
            for (const slot of [0, 1, 2, 3])
                compare(chip(slot).enabled, false)
            mouseClick(chip(0))
            A11yProbe.press(chip(3))
            compare(win.language_picker_open, false)
        }

        // Window centre, middle and width of a chip's select.
        function geometry(slot) {
            const select = chip(slot)
            const corner = select.mapToItem(null, 0, 0)
            return [corner.x + select.width / 2, corner.y + 18, select.width]
        }

        function reported(slot) {
            return [win.language_chip_centres[slot], win.language_chip_tops[slot], win.language_chip_widths[slot]]
        }

        function test_chips_report_where_they_stand_per_slot() {
            // What they report once the header has settled.
            labels()
            for (const slot of [0, 1, 2, 3])
                compare(reported(slot), geometry(slot))
            verify(win.language_chip_centres[0] < win.language_chip_centres[1])
            // The service name moves every chip; a longer language widens one.
            win.service_index = 2
            win.output_language_rows = ["中文（听）", "English (hear) with a longer name", "日本語（听）"]
            polish.settle(this, scene)
            for (const slot of [0, 1, 2, 3])
                compare(reported(slot), geometry(slot))
            // The slot card places itself under the chip.
            mouseClick(chip(1))
            compare(win.language_picker_top, 18 + geometry(1)[1])
        }

        function test_row_layout_and_background() {
            const row = labels()
            compare(row.height, 36)
            let width = 0
            for (const slot of [0, 1, 2, 3])
                width += findChild(row, "direction_label_" + slot).width
            compare(row.width, width)
            // The cell takes whole pixels.
            compare(findChild(header(), "languages_cell").width, Math.ceil(width))
            compare(row.color, "#fafafa")
            Theme.dark = true
            compare(row.color, "#1f1f1f")
        }
    }
}
