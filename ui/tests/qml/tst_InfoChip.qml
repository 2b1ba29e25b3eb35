import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 500
    height: 200

    TestCase {
        name: "InfoChip"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: chip_component
            InfoChip {
                text: "Microphone"
                width: 200
            }
        }
        Component {
            id: host_component
            Item {
                id: host
                property alias chip: chip
                property var first_report: null
                x: 10
                y: 20
                width: 300
                height: 50
                InfoChip {
                    id: chip
                    x: 5
                    y: 6
                    width: 150
                    text: "Speakers"
                    onRect_reported: (x, y, width, height) => {
                        if (host.first_report === null)
                            host.first_report = [x, y, width, height]
                    }
                }
            }
        }
        Component {
            id: spy_component
            SignalSpy {}
        }
        Component {
            id: scope_component
            KeyScope {}
        }

        function cleanup() {
            Theme.dark = false
        }

        // A text's own width on one line, whatever width a chip gives its
        // drawn copy.
        Text {
            id: natural
            visible: false
            font.pixelSize: 14
            textFormat: Text.PlainText
        }
        function natural_width(text) {
            natural.text = text
            return natural.implicitWidth
        }

        function test_text_widths_data() {
            return [{ tag: "no detail", width: 200, detail: "", main: 160, rest: 0 },
                    { tag: "detail fits", width: 400, detail: "Built-in", main: -1, rest: -1 },
                    { tag: "detail squeezed", width: 120, detail: "Built-in microphone", main: -1, rest: -1 },
                    { tag: "narrower than the padding", width: 20, detail: "x", main: 0, rest: 0 },
                    { tag: "no detail, narrow", width: 20, detail: "", main: 0, rest: 0 }]
        }
        function test_text_widths(data) {
            const chip = createTemporaryObject(chip_component, scene, { width: data.width, detail: data.detail })
            const main = findChild(chip, "main_text")
            const detail = findChild(chip, "detail_text")
            // The chip's own measure, not its drawn texts', at any width.
            const p1 = natural_width(chip.text)
            const expected_main = data.main >= 0 ? data.main : Math.max(0, Math.min(p1, data.width - 40))
            const expected_rest = data.rest >= 0 ? data.rest : Math.max(0, data.width - (expected_main + 8) - 32)
            compare(main.width, expected_main)
            compare(main.x, 8)
            compare(detail.x, expected_main + 8)
            compare(detail.width, expected_rest)
            verify(main.width >= 0 && detail.width >= 0)
            compare(chip.preferred_width, p1 + natural_width(detail.text) + 40)
            compare(findChild(chip, "chevron").x, data.width - 26)
        }

        function test_texts_wider_than_their_room_end_in_an_ellipsis() {
            const chip = createTemporaryObject(chip_component, scene,
                { width: 120, text: "A microphone with a long name", detail: "a long detail" })
            const main = findChild(chip, "main_text")
            const detail = findChild(chip, "detail_text")
            compare(main.width, 80)
            verify(main.truncated)
            compare(detail.width, 0)
            chip.detail = ""
            verify(main.truncated)
            chip.width = chip.preferred_width
            verify(!main.truncated)
        }

        function test_accessible_label_joins_text_and_detail() {
            const chip = createTemporaryObject(chip_component, scene)
            compare(chip.Accessible.role, Accessible.Button)
            compare(chip.Accessible.name, "Microphone")
            compare(findChild(chip, "detail_text").text, "")
            chip.detail = "USB"
            compare(chip.Accessible.name, "Microphone · USB")
            compare(findChild(chip, "detail_text").text, " · USB")
            // Without any text the host's fallback names it.
            chip.fallback_name = "Microphone row"
            compare(chip.Accessible.name, "Microphone · USB")
            chip.text = ""
            chip.detail = ""
            compare(chip.Accessible.name, "Microphone row")
        }

        function test_activation_by_click_keys_and_accessibility() {
            const scope = createTemporaryObject(scope_component, scene)
            const chip = createTemporaryObject(chip_component, scope)
            const spy = createTemporaryObject(spy_component, scene, { target: chip, signalName: "clicked" })
            mouseClick(chip)
            compare(spy.count, 1)
            chip.focus_request = true
            verify(chip.focused)
            verify(findChild(chip, "focus_ring").visible)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(spy.count, 3)
            compare(scope.keys_seen, 0)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_A)
            compare(spy.count, 3)
            chip.accessiblePressAction()
            compare(spy.count, 4)
        }

        function test_disabled_chip_is_inert() {
            const scope = createTemporaryObject(scope_component, scene)
            const chip = createTemporaryObject(chip_component, scope, { enabled: false })
            const spy = createTemporaryObject(spy_component, scene, { target: chip, signalName: "clicked" })
            scope.forceActiveFocus()
            mouseClick(chip)
            chip.focus_request = true
            verify(!chip.focused)
            keyClick(Qt.Key_Tab)
            verify(!chip.focused)
            keyClick(Qt.Key_Space)
            chip.accessiblePressAction()
            compare(spy.count, 0)
            compare(findChild(chip, "main_text").color, "#6b6b6b")
            Theme.dark = true
            compare(findChild(chip, "main_text").color, "#a1a1a1")
        }

        function test_focus_request_acts_on_its_rising_edge_only() {
            const scope = createTemporaryObject(scope_component, scene)
            const chip = createTemporaryObject(chip_component, scope)
            const other = createTemporaryObject(chip_component, scope, { y: 40 })
            chip.focus_request = true
            verify(chip.focused)
            other.focus_request = true
            verify(!chip.focused)
            chip.focus_request = true
            verify(!chip.focused)
            chip.focus_request = false
            chip.focus_request = true
            verify(chip.focused)
        }

        function test_rectangle_reported_again_when_an_ancestor_moves() {
            const host = createTemporaryObject(host_component, scene)
            compare(host.first_report, [15, 26, 150, 32])
            const spy = createTemporaryObject(spy_component, scene, { target: host.chip, signalName: "rect_reported" })
            host.x = 50
            compare(spy.count, 1)
            compare(Array.from(spy.signalArguments[0]), [55, 26, 150, 32])
            host.chip.width = 180
            host.chip.height = 40
            compare(spy.count, 3)
            compare(Array.from(spy.signalArguments[2]), [55, 26, 180, 32])
        }

        function test_expanded_and_hover_tint_the_background() {
            const chip = createTemporaryObject(chip_component, scene)
            verify(Qt.colorEqual(grabImage(chip).pixel(190, 3), "#ffffff"))
            chip.expanded = true
            verify(pixels.over_white(grabImage(chip).pixel(190, 3), Theme.tint_faint))
            chip.expanded = false
            mouseMove(chip, 100, 16)
            verify(pixels.over_white(grabImage(chip).pixel(190, 3), Theme.tint_faint))
        }
    }
}
