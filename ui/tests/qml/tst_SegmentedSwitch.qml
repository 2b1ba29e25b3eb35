import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 500
    height: 200

    TestCase {
        name: "SegmentedSwitch"
        when: windowShown

        Component {
            id: host_component
            // A page's background with a key scope that counts what the
            // switch lets through.
            Rectangle {
                property alias control: control
                property alias keys: keys
                property var chosen: []
                width: 480
                height: 120
                color: Theme.background
                KeyScope {
                    id: keys
                    width: 480
                    height: 120
                    SegmentedSwitch {
                        id: control
                        x: 20
                        y: 20
                        first_label: "浅色"
                        second_label: "Dark mode"
                        onOption_chosen: second => chosen.push(second)
                    }
                }
            }
        }
        Component {
            id: measure_component
            Text {
                font.pixelSize: 13
                font.weight: Font.Medium
            }
        }

        function cleanup() {
            Theme.dark = false
        }

        function label_width(text) {
            return createTemporaryObject(measure_component, scene, { text: text }).implicitWidth
        }

        function test_size_and_option_placement_data() {
            return [{ tag: "two labels", first: "浅色", second: "Dark mode" },
                    { tag: "long first label", first: "Existing prepaid slot", second: "Dark mode" },
                    { tag: "empty labels", first: "", second: "" }]
        }
        function test_size_and_option_placement(data) {
            const host = createTemporaryObject(host_component, scene)
            const control = host.control
            control.first_label = data.first
            control.second_label = data.second
            const w1 = label_width(data.first)
            const w2 = label_width(data.second)
            compare(control.implicitWidth, w1 + w2 + 56)
            compare(control.width, w1 + w2 + 56)
            compare(control.height, 36)
            const first = findChild(control, "first_option")
            const second = findChild(control, "second_option")
            compare([first.x, first.y, first.width, first.height], [3, 3, w1 + 24, 30])
            compare([second.x, second.y, second.width, second.height], [w1 + 29, 3, w2 + 24, 30])
            if (data.first === "")
                compare(control.width, 56)
        }

        function test_every_activation_asks_once_and_never_selects() {
            const host = createTemporaryObject(host_component, scene)
            const control = host.control
            const first = findChild(control, "first_option")
            const second = findChild(control, "second_option")
            // The first option is selected: clicking it still asks.
            mouseClick(first)
            mouseClick(second)
            compare(control.second_selected, false)
            verify(A11yProbe.press(second))
            verify(A11yProbe.press(first))
            host.keys.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(first.activeFocus)
            host.keys.keys_seen = 0
            keyClick(Qt.Key_Space)
            second.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(host.keys.keys_seen, 0)
            keyClick(Qt.Key_A)
            compare(host.keys.keys_seen, 1)
            compare(host.chosen, [false, true, true, false, false, true])
            compare(control.second_selected, false)
        }

        function test_the_other_name_of_the_choice_fires_too() {
            const host = createTemporaryObject(host_component, scene)
            const seen = []
            host.control.select.connect(second => seen.push(second))
            mouseClick(findChild(host.control, "second_option"))
            compare(seen, [true])
            compare(host.chosen, [true])
        }

        function test_options_are_radio_buttons_that_report_the_selection() {
            const host = createTemporaryObject(host_component, scene)
            const control = host.control
            const first = findChild(control, "first_option")
            const second = findChild(control, "second_option")
            compare(A11yProbe.role(first), Accessible.RadioButton)
            compare(A11yProbe.name(first), "浅色")
            compare(A11yProbe.name(second), "Dark mode")
            compare([A11yProbe.states(first).checked, A11yProbe.states(second).checked], [true, false])
            control.second_selected = true
            compare([A11yProbe.states(first).checked, A11yProbe.states(second).checked], [false, true])
            // No other node: the labels are the options' names.
            const roles = A11yProbe.nodes(control).map(node => node.role)
            compare(roles, [Accessible.RadioButton, Accessible.RadioButton])
        }

        // The colour at (x, y) of `item` in a grab of the host.
        function probe(image, item, host, x, y) {
            const point = item.mapToItem(host, x, y)
            return image.pixel(Math.round(point.x), Math.round(point.y))
        }

        function test_selection_look_per_scheme_data() {
            return [{ tag: "light", dark: false, fill: "#ffffff", outline: "#e5e5e5", label: "#111111",
                      muted: "#6b6b6b" },
                    { tag: "dark", dark: true, fill: "#373737", outline: "", label: "#ececec", muted: "#a1a1a1" }]
        }
        function test_selection_look_per_scheme(data) {
            Theme.dark = data.dark
            const host = createTemporaryObject(host_component, scene)
            const control = host.control
            const first = findChild(control, "first_option")
            const second = findChild(control, "second_option")
            const outline = findChild(first, "outline")
            compare(outline.visible, !data.dark)
            compare(findChild(second, "outline").visible, false)
            if (!data.dark)
                verify(Qt.colorEqual(outline.border.color, data.outline))
            verify(Qt.colorEqual(findChild(first, "label").color, data.label))
            verify(Qt.colorEqual(findChild(second, "label").color, data.muted))
            const image = grabImage(host)
            verify(Qt.colorEqual(probe(image, first, host, 4, 15), data.fill), String(probe(image, first, host, 4, 15)))
            image.save("segmented-switch-" + data.tag + ".png")
            // The host's answer moves the pill; the fill fades, the labels switch at once.
            control.second_selected = true
            verify(Qt.colorEqual(findChild(second, "label").color, data.label))
            tryVerify(() => Qt.colorEqual(findChild(second, "fill").color, data.fill))
            compare(findChild(second, "outline").visible, !data.dark)
            compare(outline.visible, false)
        }

        function test_focus_ring_follows_the_keyboard_focus() {
            const host = createTemporaryObject(host_component, scene)
            const first = findChild(host.control, "first_option")
            const second = findChild(host.control, "second_option")
            mouseClick(second)
            compare(findChild(second, "focus_ring").visible, false)
            host.keys.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(findChild(first, "focus_ring").visible, true)
            compare(findChild(first, "focus_ring").width, first.width + 6)
            keyClick(Qt.Key_Tab)
            compare(findChild(first, "focus_ring").visible, false)
            compare(findChild(second, "focus_ring").visible, true)
        }
    }
}
