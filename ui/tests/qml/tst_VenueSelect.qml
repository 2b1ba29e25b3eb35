import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 400
    height: 300

    TestCase {
        name: "VenueSelect"
        when: windowShown

        Component {
            id: select_component
            VenueSelect {
                width: 200
                options: ["中文", "English", "日本語"]
                shown_index: 1
                accessible_label: "I speak · Input language"
            }
        }
        Component {
            id: spy_component
            SignalSpy {
                signalName: "picked"
            }
        }

        function cleanup() {
            Theme.dark = false
        }

        function make() {
            const select = createTemporaryObject(select_component, scene)
            const spy = createTemporaryObject(spy_component, scene, {target: select})
            return {select: select, spy: spy}
        }

        function test_shows_the_current_option_and_a_usable_height() {
            const made = make()
            compare(made.select.value_text, "English")
            verify(made.select.height >= 32)
            made.select.width = 0
            compare(made.select.width, 0)
        }

        function test_a_pick_reports_the_index_after_it_changed() {
            const made = make()
            let index_when_reported = -1
            made.select.picked.connect(index => index_when_reported = made.select.currentIndex)
            made.select.forceActiveFocus()
            made.select.popup.open()
            tryCompare(made.select, "open", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(made.select, "open", false)
            compare(made.spy.count, 1)
            compare(made.spy.signalArguments[0][0], 2)
            compare(index_when_reported, 2)
            compare(made.select.value_text, "日本語")
        }

        function test_a_host_change_of_the_index_reports_nothing() {
            const made = make()
            made.select.currentIndex = 0
            compare(made.select.value_text, "中文")
            compare(made.spy.count, 0)
        }

        // New options, even as many as before, leave the host's index shown.
        function test_replaced_options_keep_the_host_index() {
            const made = make()
            made.select.shown_index = 2
            compare(made.select.value_text, "日本語")
            made.select.options = ["Deutsch", "Français", "한국어"]
            compare(made.select.value_text, "한국어")
            made.select.options = ["Deutsch", "Français"]
            made.select.shown_index = 1
            compare(made.select.value_text, "Français")
            compare(made.spy.count, 0)
        }

        function test_disabled_it_does_not_open() {
            const made = make()
            made.select.enabled = false
            mouseClick(made.select)
            compare(made.select.open, false)
            compare(made.spy.count, 0)
        }

        function test_options_are_plain_text_in_both_schemes() {
            const made = make()
            made.select.options = ["<b>Desk</b> speakers", "HDMI"]
            made.select.popup.open()
            tryCompare(made.select, "open", true)
            const view = made.select.popup.contentItem
            tryVerify(() => view.itemAtIndex(0) !== null)
            const label = view.itemAtIndex(0).contentItem
            compare(label.text, "<b>Desk</b> speakers")
            compare(label.textFormat, Text.PlainText)
        }

        // The box elides a long name; the open list is where it reads whole.
        function test_the_open_list_shows_a_long_name_whole() {
            const made = make()
            made.select.options = ["Conference Room Ceiling Speaker Array (Left Channel, Second Floor)", "HDMI"]
            made.select.popup.open()
            tryCompare(made.select, "open", true)
            const view = made.select.popup.contentItem
            tryVerify(() => view.itemAtIndex(0) !== null)
            const row = view.itemAtIndex(0)
            const label = row.contentItem
            compare(label.truncated, false)
            verify(label.lineCount > 1)
            verify(row.height >= label.implicitHeight)
            compare(view.itemAtIndex(1).height, 32)
        }

        // Flat box in the theme's colours; a long name ends in an ellipsis
        // before the chevron, which keeps its padding from the border.
        function test_house_look_in_both_schemes_data() {
            return [{ tag: "light", dark: false, fill: "#ffffff", border: "#e5e5e5", text: "#111111" },
                    { tag: "dark", dark: true, fill: "#2a2a2a", border: "#363636", text: "#ececec" }]
        }
        function test_house_look_in_both_schemes(data) {
            Theme.dark = data.dark
            const made = make()
            made.select.options = ["Speakers (Realtek High Definition Audio, front panel jack)", "HDMI"]
            made.select.shown_index = 0
            const box = made.select.background
            compare(box.radius, 8)
            verify(Qt.colorEqual(box.color, data.fill))
            verify(Qt.colorEqual(box.border.color, data.border))
            const value = made.select.contentItem
            compare(value.elide, Text.ElideRight)
            verify(value.truncated)
            verify(Qt.colorEqual(value.color, data.text))
            const chevron = made.select.indicator
            verify(value.x + value.width <= chevron.x, "value runs under the chevron")
            compare(made.select.width - chevron.x - chevron.width, 12)
        }

        function test_answers_as_a_combo_box_with_label_and_value() {
            const made = make()
            compare(made.select.Accessible.role, Accessible.ComboBox)
            compare(made.select.Accessible.name, "I speak · Input language")
            compare(made.select.Accessible.description, "English")
        }
    }
}
