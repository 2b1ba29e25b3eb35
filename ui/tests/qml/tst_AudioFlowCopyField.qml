import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The device box row: the value column's width with and without the
// button, the button's width from its text, every way of asking for a copy.
Item {
    id: scene
    width: 700
    height: 300

    TestCase {
        name: "AudioFlowCopyField"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: field_component
            AudioFlowCopyField {
                x: 10
                y: 10
                width: 536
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

        function button_of(field) {
            return findChild(field, "copy_button")
        }

        function test_geometry_with_and_without_the_button_data() {
            return [{ tag: "button", copy: true }, { tag: "no button", copy: false }]
        }
        function test_geometry_with_and_without_the_button(data) {
            const field = createTemporaryObject(field_component, scene, { copy_visible: data.copy })
            compare(field.objectName, "CopyField")
            compare(field.height, 52)
            const value = findChild(field, "value")
            const label = findChild(field, "label")
            compare([label.x, label.width, label.height], [16, 112, 52])
            compare(value.x, 140)
            compare(value.font.family, "monospace")
            const button = button_of(field)
            if (data.copy) {
                compare(button.width, field.button_label_width + 50)
                const at = button.mapToItem(field, 0, 0)
                compare([at.x, at.y, button.height], [536 - button.width - 16, 11, 30])
                compare(value.width, 536 - 156 - button.width - 12)
            } else {
                compare(button, null)
                compare(value.width, 536 - 156)
            }
        }

        function test_icon_then_text_in_the_button() {
            const field = createTemporaryObject(field_component, scene)
            const button = button_of(field)
            const icon = findChild(button, "icon_box")
            const text = findChild(button, "text_part")
            compare(icon.x, 12)
            compare(text.x, 38)
            compare(text.x + text.width + 12, button.width)
        }

        function test_button_and_value_follow_the_language() {
            const field = createTemporaryObject(field_component, scene)
            const value = findChild(field, "value")
            const chinese = button_of(field).width
            Lang.select_language("en")
            const button = button_of(field)
            compare(button.Accessible.name, "Copy")
            verify(button.width !== chinese)
            compare(button.width, field.button_label_width + 50)
            compare(value.width, 536 - 156 - button.width - 12)
            compare(findChild(button, "text_part").x, 38)
        }

        function test_each_activation_asks_once_data() {
            return [{ tag: "click" }, { tag: "space", key: Qt.Key_Space }, { tag: "return", key: Qt.Key_Return },
                    { tag: "press action", press: true }]
        }
        function test_each_activation_asks_once(data) {
            const field = createTemporaryObject(field_component, scene)
            const spy = createTemporaryObject(spy_component, scene, { target: field })
            const button = button_of(field)
            if (data.key !== undefined) {
                button.forceActiveFocus()
                verify(findChild(button, "focus_ring").visible)
                keyClick(data.key)
            } else if (data.press) {
                verify(A11yProbe.press(button))
            } else {
                mouseClick(button)
            }
            compare(spy.count, 1)
            keyClick(Qt.Key_A)
            compare(spy.count, 1)
        }

        function test_pressed_overlay_wins_over_hover() {
            const field = createTemporaryObject(field_component, scene)
            const button = button_of(field)
            // Between the icon and the text, above the glyphs, in the scene's grab.
            const at = button.mapToItem(scene, 34, 3)
            mouseMove(button, 34, 3)
            verify(pixels.over_white(grabImage(scene).pixel(at.x, at.y), Theme.tint_faint))
            mousePress(button, 34, 3)
            verify(pixels.over_white(grabImage(scene).pixel(at.x, at.y), Theme.tint_light))
            mouseRelease(button, 34, 3)
        }

        function test_long_value_elides_and_divider_hides() {
            const field = createTemporaryObject(field_component, scene,
                                                { value: "KelvraVirtualMicrophone".repeat(6), divider_visible: false })
            verify(findChild(field, "value").truncated)
            compare(findChild(field, "divider").visible, false)
            compare(field.height, 52)
            field.divider_visible = true
            compare(findChild(field, "divider").y, 51)
        }

        function test_plain_value() {
            const field = createTemporaryObject(field_component, scene, { value: "<b>x</b>" })
            compare(findChild(field, "value").textFormat, Text.PlainText)
            compare(A11yProbe.name(findChild(field, "value")), "<b>x</b>")
        }
    }
}
