import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The copy row: the value right-aligned against the button or the edge,
// never wider than the room left, the button's width from its text, and
// what asks for a copy.
Item {
    id: scene
    width: 700
    height: 300

    TestCase {
        name: "CopyField"
        when: windowShown

        Component {
            id: field_component
            CopyField {
                width: 600
                label: "麦克风"
                value: "KelvraVirtualMic"
            }
        }
        Component {
            id: spy_component
            SignalSpy {
                signalName: "copy_requested"
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function test_value_placement_data() {
            return [
                { tag: "with button", button: true },
                { tag: "no button", button: false },
            ]
        }
        function test_value_placement(data) {
            const field = createTemporaryObject(field_component, scene, { show_copy_button: data.button })
            const value = findChild(field, "value")
            const button = findChild(field, "copy_button")
            const right_edge = data.button ? 600 - button.width - 16 : 600
            compare(button.visible, data.button)
            compare(value.x + value.width, right_edge)
            compare(value.width, value.implicitWidth)
            compare(value.font.family, "monospace")
            compare(value.y, 16.5)
            compare(button.y, 12)
        }

        function test_a_crowded_value_gets_no_room_never_less() {
            const field = createTemporaryObject(field_component, scene,
                                                { label: "会议麦克风".repeat(20), value: "KelvraVirtualMic".repeat(4) })
            compare(findChild(field, "value").width, 0)
            field.label = "麦克风"
            field.width = 320
            const value = findChild(field, "value")
            const caption = findChild(field, "caption")
            const button = findChild(field, "copy_button")
            compare(value.width, 320 - caption.width - 16 - button.width - 16)
            verify(value.truncated)
        }

        function test_button_width_follows_the_language() {
            const field = createTemporaryObject(field_component, scene)
            const button = findChild(field, "copy_button")
            const chinese = button.width
            Lang.select_language("en")
            compare(button.Accessible.name, "Copy")
            verify(button.width !== chinese)
            compare(button.width, field.button_width)
            compare(button.implicitWidth, button.width)
        }

        function test_an_empty_value_still_asks_for_a_copy() {
            const field = createTemporaryObject(field_component, scene, { value: "" })
            const spy = createTemporaryObject(spy_component, scene, { target: field })
            verify(findChild(field, "caption").visible)
            mouseClick(findChild(field, "copy_button"))
            compare(spy.count, 1)
            // Keys only while the button has the focus.
            field.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(spy.count, 1)
            findChild(field, "copy_button").forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_A)
            compare(spy.count, 3)
        }

        function test_divider_data() {
            return [
                { tag: "with line", divider: true, height: 55 },
                { tag: "last row", divider: false, height: 54 },
            ]
        }
        function test_divider(data) {
            const field = createTemporaryObject(field_component, scene, { divider: data.divider })
            compare(field.height, data.height)
            compare(findChild(field, "divider").visible, data.divider)
            compare(findChild(field, "value").y, 16.5)
        }
    }
}
