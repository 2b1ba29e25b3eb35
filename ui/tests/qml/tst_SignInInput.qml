import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The sign-in page's field: border and ring by focus, the placeholder,
// Return, and a read-only field that keeps its text.
TestCase {
    id: test
    name: "SignInInput"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: field_component
        SignInInput {
            x: 20
            y: 20
            width: 200
            placeholder: "6-digit code"
            label: "Verification code"
            property int accepted_count: 0
            property var edits: []
            onAccepted: accepted_count += 1
            onEdited: value => edits.push(value)
        }
    }

    function test_focus_look() {
        const field = createTemporaryObject(field_component, test)
        const ring = findChild(field, "focus_ring")
        compare(field.border.color, Qt.color("#7a8799"))
        verify(!ring.visible)
        mouseClick(field)
        verify(field.has_focus)
        compare(field.border.color, Qt.color("#2f6feb"))
        verify(ring.visible)
        compare([ring.x, ring.y, ring.width, ring.height], [-7, -7, 214, 62])
    }

    function test_typing_and_return() {
        const field = createTemporaryObject(field_component, test)
        const placeholder = findChild(field, "placeholder")
        compare(placeholder.text, "6-digit code")
        mouseClick(field)
        keyClick(Qt.Key_1)
        compare(placeholder.text, "")
        compare(field.text, "1")
        compare(field.edits, ["1"])
        keyClick(Qt.Key_Return)
        compare(field.accepted_count, 1)
        // A change from the page is no edit.
        field.text = ""
        compare(placeholder.text, "6-digit code")
        compare(field.edits, ["1"])
    }

    // Assistive software selects in character positions; offsets outside
    // the text are clamped to it.
    function test_selection_data() {
        return [
            { tag: "inside", start: 1, end: 3, selected: [1, 3] },
            { tag: "below and beyond", start: -2, end: 99, selected: [0, 5] },
            { tag: "backwards", start: 4, end: 2, selected: [2, 4] },
        ]
    }
    function test_selection(data) {
        const field = createTemporaryObject(field_component, test, { text: "中文abc" })
        const input = field.input_item
        verify(A11yProbe.select(input, data.start, data.end))
        compare([input.selectionStart, input.selectionEnd], data.selected)
    }

    function test_read_only() {
        const field = createTemporaryObject(field_component, test, { text: "12", editable: false })
        const input = field.input_item
        compare(A11yProbe.name(input), "Verification code")
        compare(A11yProbe.states(input).readOnly, true)
        A11yProbe.set_value(input, "99")
        compare(input.text, "12")
        compare(field.text, "12")
        compare(field.edits, [])
        mouseClick(field)
        keyClick(Qt.Key_Return)
        compare(field.accepted_count, 0)
        field.editable = true
        A11yProbe.set_value(input, "99")
        compare(field.text, "99")
        compare(field.edits, ["99"])
    }
}
