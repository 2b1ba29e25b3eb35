import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 500
    height: 300

    TestCase {
        name: "TextField"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: field_component
            TextField {
                x: 20
                y: 20
                width: 300
                placeholder: "Search titles"
            }
        }
        Component {
            id: edited_spy_component
            SignalSpy {
                signalName: "edited"
            }
        }
        Component {
            id: tab_spy_component
            SignalSpy {
                signalName: "tab_pressed"
            }
        }
        Component {
            id: two_fields_component
            KeyScope {
                property alias first: first
                property alias second: second
                TextField { id: first; width: 200 }
                TextField { id: second; y: 50; width: 200 }
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function type_text(text) {
            for (const character of text)
                keyClick(character)
        }

        function test_placeholder_shows_only_while_empty() {
            const field = createTemporaryObject(field_component, scene)
            const placeholder = findChild(field, "placeholder")
            compare(placeholder.text, "Search titles")
            compare(A11yProbe.name(placeholder), "Search titles")
            field.focus_input()
            type_text("a")
            compare(field.text, "a")
            compare(placeholder.text, "")
            compare(A11yProbe.role(placeholder), 0)
            keyClick(Qt.Key_Backspace)
            compare(placeholder.text, "Search titles")
        }

        // Text inset and right margin; the clear button's room stays while
        // the field is empty.
        function test_text_area_data() {
            return [
                { tag: "plain", clearable: false, search_icon: false, left: 12, width: 300 - 24 },
                { tag: "clearable", clearable: true, search_icon: false, left: 12, width: 300 - 52 },
                { tag: "search icon", clearable: false, search_icon: true, left: 34, width: 300 - 46 },
                { tag: "both", clearable: true, search_icon: true, left: 34, width: 300 - 74 },
            ]
        }
        function test_text_area(data) {
            const field = createTemporaryObject(field_component, scene,
                                                { clearable: data.clearable, search_icon: data.search_icon })
            compare(field.input.mapToItem(field, 0, 0).x, data.left)
            compare(field.input.width, data.width)
            compare(findChild(field, "placeholder").x, data.left)
            compare(findChild(field, "placeholder").width, data.width)
            compare(findChild(field, "clear_button").item, null)
            const icon = findChild(field, "search_icon")
            compare(icon.item !== null, data.search_icon)
            if (data.search_icon) {
                compare(icon.x, 12)
                compare(icon.y, 11)
                compare(icon.width, 16)
                compare(icon.item.width, 16)
                compare(icon.item.color, Theme.text_muted)
            }
        }

        function test_clear_button_empties_reports_once_and_refocuses() {
            const field = createTemporaryObject(field_component, scene, { clearable: true })
            const spy = createTemporaryObject(edited_spy_component, scene, { target: field })
            const slot = findChild(field, "clear_button")
            field.focus_input()
            type_text("ab")
            compare(spy.count, 2)
            compare(spy.signalArguments[1][0], "ab")
            verify(slot.item !== null)
            compare(slot.mapToItem(field, 0, 0), Qt.point(300 - 34, 4))
            compare(slot.item.width, 30)
            compare(slot.item.height, 30)
            mouseClick(slot.item)
            compare(field.text, "")
            compare(field.input.text, "")
            compare(spy.count, 3)
            compare(spy.signalArguments[2][0], "")
            verify(field.has_focus)
            compare(slot.item, null)
            // Deleting by keys removes the button without a click.
            type_text("c")
            verify(slot.item !== null)
            keyClick(Qt.Key_Backspace)
            compare(slot.item, null)
        }

        function test_clear_button_by_keys_and_its_accessible_name() {
            const field = createTemporaryObject(field_component, scene, { clearable: true, text: "abc" })
            const spy = createTemporaryObject(edited_spy_component, scene, { target: field })
            const button = findChild(field, "clear_button").item
            compare(A11yProbe.role(button), Accessible.Button)
            compare(A11yProbe.name(button), "清除搜索")
            // Its icon label shows no text and adds no node.
            compare(A11yProbe.nodes(button).length, 1)
            Lang.select_language("en")
            compare(A11yProbe.name(button), "Clear search")
            field.focus_input()
            keyClick(Qt.Key_Tab)
            verify(button.focused)
            keyClick(Qt.Key_A)
            compare(field.text, "abc")
            keyClick(Qt.Key_Space)
            compare(field.text, "")
            compare(spy.count, 1)
            verify(field.has_focus)
        }

        function test_parent_text_change_is_not_an_edit() {
            const field = createTemporaryObject(field_component, scene)
            const spy = createTemporaryObject(edited_spy_component, scene, { target: field })
            field.text = "from the window"
            compare(field.input.text, "from the window")
            compare(spy.count, 0)
        }

        function test_error_line_and_border_order() {
            const field = createTemporaryObject(field_component, scene)
            const box = findChild(field, "box")
            compare(field.height, 38)
            compare(box.border.color, Theme.border)
            field.focus_input()
            compare(box.border.color, Theme.accent)
            verify(findChild(field, "focus_ring").visible)
            field.error_text = "Key rejected"
            compare(field.height, 58)
            compare(box.height, 38)
            compare(box.border.color, Theme.danger)
            const line = findChild(field, "error_line")
            compare(line.y, 43)
            compare(line.height, 15)
            compare(line.item.color, Theme.danger)
            compare(line.item.font.pixelSize, 12)
            compare(line.x, (300 - line.width) / 2)
            field.error_text = ""
            compare(line.item, null)
            compare(field.height, 38)
            compare(box.border.color, Theme.accent)
            // A fixed height keeps 20 for the line.
            field.height = 39
            field.error_text = "x"
            compare(box.height, 19)
        }

        function test_long_error_stays_one_line_wider_than_the_field() {
            const field = createTemporaryObject(field_component, scene, { width: 120 })
            field.error_text = "The workspace ID does not match the key you pasted"
            const line = findChild(field, "error_line")
            verify(line.width > 120, line.width)
            compare(line.item.lineCount, 1)
            compare(line.item.truncated, false)
            compare(line.x, (120 - line.width) / 2)
        }

        function test_multiline_box() {
            const field = createTemporaryObject(field_component, scene, { multiline: true, text: "first line" })
            compare(field.height, 96)
            compare(findChild(field, "box").height, 96)
            compare(field.input.mapToItem(field, 0, 0).y, 8)
            compare(field.input.height, 80)
            compare(field.input.wrapMode, TextEdit.WordWrap)
            compare(field.input.text, "first line")
            compare(findChild(field, "placeholder").verticalAlignment, Text.AlignTop)
            field.error_text = "x"
            compare(field.height, 116)
            // Return makes a new line here.
            field.focus_input()
            field.input.cursorPosition = field.input.length
            keyClick(Qt.Key_Return)
            type_text("b")
            compare(field.text, "first line\nb")
        }

        function test_tab_moves_focus_unless_handled() {
            const scope = createTemporaryObject(two_fields_component, scene)
            const spy = createTemporaryObject(tab_spy_component, scene, { target: scope.first })
            scope.first.focus_input()
            keyClick(Qt.Key_Tab)
            verify(scope.second.has_focus)
            compare(spy.count, 0)
            scope.first.handle_tab = true
            scope.first.focus_input()
            keyClick(Qt.Key_Tab)
            verify(scope.first.has_focus)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(scope.first.has_focus)
            compare(spy.count, 2)
            compare(spy.signalArguments[0][0], false)
            compare(spy.signalArguments[1][0], true)
        }

        function test_enter_accepts_single_line() {
            const field = createTemporaryObject(field_component, scene, { text: "key" })
            const spy = createTemporaryObject(edited_spy_component, scene, { target: field, signalName: "accepted" })
            field.focus_input()
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "key")
        }

        function test_input_answers_screen_readers() {
            const field = createTemporaryObject(field_component, scene, { accessible_label: "Search history", text: "abc" })
            const spy = createTemporaryObject(edited_spy_component, scene, { target: field })
            compare(A11yProbe.role(field.input), Accessible.EditableText)
            compare(A11yProbe.name(field.input), "Search history")
            compare(A11yProbe.value(field.input), "abc")
            compare(A11yProbe.states(field.input).readOnly, false)
            verify(A11yProbe.set_value(field.input, ""))
            compare(field.text, "")
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "")
            verify(A11yProbe.set_value(field.input, "new"))
            compare(field.text, "new")
            compare(spy.count, 2)
        }

        function test_read_only_field_ignores_set_value() {
            const field = createTemporaryObject(field_component, scene, { read_only: true, text: "https://pay.example/1" })
            const spy = createTemporaryObject(edited_spy_component, scene, { target: field })
            compare(A11yProbe.states(field.input).readOnly, true)
            verify(A11yProbe.set_value(field.input, "https://elsewhere.example"))
            compare(field.text, "https://pay.example/1")
            compare(field.input.text, "https://pay.example/1")
            compare(spy.count, 0)
        }

        function test_password_field_exposes_no_value_or_selection_data() {
            return [{ tag: "single line", multiline: false }, { tag: "multi-line", multiline: true }]
        }
        function test_password_field_exposes_no_value_or_selection(data) {
            const field = createTemporaryObject(field_component, scene,
                { password: true, multiline: data.multiline, accessible_label: "API key", text: "sk-secret-123" })
            const spy = createTemporaryObject(edited_spy_component, scene, { target: field })
            compare(field.input.echoMode, TextInput.Password)
            compare(A11yProbe.role(field.input), Accessible.EditableText)
            compare(A11yProbe.name(field.input), "API key")
            verify(A11yProbe.states(field.input).passwordEdit)
            field.focus_input()
            verify(A11yProbe.states(field.input).focused)
            compare(A11yProbe.value(field.input), "")
            field.input.selectAll()
            A11yProbe.select(field.input, 0, 5)
            const content = A11yProbe.text_content(field.input)
            verify(content.text === undefined || content.text === "", JSON.stringify(content))
            verify(content.selections === undefined || content.selections.length === 0, JSON.stringify(content))
            verify(A11yProbe.nodes(field).every(node => node.name.indexOf("secret") < 0))
            // A screen reader may still type a key in.
            verify(A11yProbe.set_value(field.input, "sk-other"))
            compare(field.text, "sk-other")
            compare(spy.count, 1)
            field.read_only = true
            verify(A11yProbe.set_value(field.input, "sk-third"))
            compare(field.text, "sk-other")
        }

        // Fill, border and text colours per scheme, with a pixel probe of
        // the fill and the idle border.
        function test_scheme_colours_data() {
            return [
                { tag: "light", dark: false, fill: "#ffffff", idle: "#e5e5e5", text: "#111111", muted: "#6b6b6b" },
                { tag: "dark", dark: true, fill: "#2a2a2a", idle: "#363636", text: "#ececec", muted: "#a1a1a1" },
            ]
        }
        function test_scheme_colours(data) {
            Theme.dark = data.dark
            const field = createTemporaryObject(field_component, scene, { text: "x" })
            const image = grabImage(field)
            verify(Qt.colorEqual(image.pixel(200, 19), data.fill), String(image.pixel(200, 19)))
            verify(Qt.colorEqual(image.pixel(150, 0), data.idle), String(image.pixel(150, 0)))
            compare(field.input.color, data.text)
            compare(findChild(field, "placeholder").color, data.muted)
        }
    }
}
