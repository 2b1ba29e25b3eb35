import QtQuick

// The window's text entry: a rounded box with a grey placeholder, an
// optional search icon in front, a clear button at the right end and an
// error line under the box. It keeps no state but its input's; every change
// of the text the user (or a screen reader) makes is reported by `edited`,
// while a change of `text` from the parent is not.
Item {
    id: field

    property string text
    property string placeholder
    property string accessible_label
    property bool clearable: false
    property bool search_icon: false
    property bool password: false
    property bool read_only: false
    property bool multiline: false
    property string error_text
    property bool handle_tab: false
    // Read by the window's LayerStack, which then leaves Tab to the field.
    readonly property bool takes_tab: handle_tab
    readonly property bool has_focus: input !== null && input.activeFocus
    readonly property bool has_error: error_text.length > 0
    readonly property real box_height: height - (has_error ? 20 : 0)
    readonly property real text_left: search_icon ? 34 : 12
    readonly property real text_right_margin: clearable ? 40 : 12
    // The text input (a TextInput, or a TextEdit while `multiline`).
    readonly property Item input: input_slot.item as Item
    signal edited(string text)
    signal accepted(string text)
    signal tab_pressed(bool shift)

    // Gives keyboard focus to the input.
    function focus_input() {
        if (input)
            input.forceActiveFocus()
    }

    function write_input_text(value) {
        const single_line = input_slot.item as TextInput
        if (single_line) {
            if (single_line.text !== value)
                single_line.text = value
            return
        }
        const multi_line = input_slot.item as TextEdit
        if (multi_line && multi_line.text !== value)
            multi_line.text = value
    }

    implicitHeight: (multiline ? 96 : 38) + (has_error ? 20 : 0)

    onTextChanged: write_input_text(text)

    // The one way in for a text the input changed by itself: typing,
    // pasting, deleting, or a screen reader's set-value request. A read-only
    // field takes the last one back, so assistive software cannot rewrite
    // what the program has locked.
    function take_input_text(input_text) {
        if (input_text === text)
            return
        if (read_only) {
            write_input_text(text)
            return
        }
        text = input_text
        edited(input_text)
    }

    function handle_key(event) {
        if (handle_tab && (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)) {
            event.accepted = true
            tab_pressed(event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier) !== 0)
        }
    }

    Rectangle {
        objectName: "focus_ring"
        visible: field.has_focus
        x: -3
        y: -3
        width: field.width + 6
        height: field.box_height + 6
        radius: 12
        color: "transparent"
        border.width: 3
        border.color: Theme.accent_border
    }

    Rectangle {
        id: box
        objectName: "box"
        width: field.width
        height: field.box_height
        radius: 8
        color: Theme.surface
        border.width: 1
        border.color: field.has_error ? Theme.danger : field.has_focus ? Theme.accent : Theme.border

        Text {
            objectName: "placeholder"
            x: field.text_left
            y: field.multiline ? 8 : 0
            width: Math.max(0, field.width - field.text_left - field.text_right_margin)
            height: Math.max(0, box.height - (field.multiline ? 16 : 0))
            text: field.text.length === 0 ? field.placeholder : ""
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.text_muted
            verticalAlignment: field.multiline ? Text.AlignTop : Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: text === ""
        }

        Loader {
            id: input_slot
            objectName: "input_slot"
            x: field.text_left
            y: field.multiline ? 8 : 0
            width: Math.max(0, field.width - field.text_left - field.text_right_margin)
            height: Math.max(0, box.height - (field.multiline ? 16 : 0))
            // A password stays masked even in a multi-line field.
            sourceComponent: field.password ? password_input : field.multiline ? multi_line_input : single_line_input
            // A new input starts from the field's text.
            onLoaded: field.write_input_text(field.text)
        }

        Loader {
            objectName: "search_icon"
            active: field.search_icon
            x: 12
            y: (box.height - 16) / 2
            width: 16
            height: 16
            sourceComponent: ActionIcon {
                name: "search"
                color: Theme.text_muted
            }
        }

        Loader {
            objectName: "clear_button"
            active: field.clearable && field.text.length > 0
            x: field.width - 34
            y: 4
            sourceComponent: CloseButton {
                onClicked: {
                    field.text = ""
                    field.edited("")
                    field.focus_input()
                }
            }
        }
    }

    Loader {
        objectName: "error_line"
        active: field.has_error
        x: (field.width - width) / 2
        y: field.box_height + 5
        width: item ? (item as Text).width : 0
        height: 15
        sourceComponent: Text {
            // Measured as one line, never wrapped or cut, even when wider
            // than the field.
            width: implicitWidth
            height: 15
            text: field.error_text
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.danger
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    component SingleLineInput: TextInput {
        objectName: "input"
        font.pixelSize: 14
        color: Theme.text
        selectByMouse: true
        clip: true
        verticalAlignment: TextInput.AlignVCenter
        readOnly: field.read_only
        activeFocusOnTab: true
        Keys.onPressed: event => field.handle_key(event)
        onTextChanged: field.take_input_text(text)
        onAccepted: field.accepted(text)
        Accessible.role: Accessible.EditableText
        Accessible.name: field.accessible_label
        Accessible.readOnly: field.read_only
    }

    Component {
        id: single_line_input
        SingleLineInput {}
    }

    // A key or password: masked on screen, and its node hands assistive
    // clients no value, text or selection (secret_input_accessibility.h).
    // That node reports the password state itself: set here, Qt would also
    // drop the field's name.
    Component {
        id: password_input
        SingleLineInput {
            readonly property bool keeps_text_from_assistive_clients: true
            echoMode: TextInput.Password
        }
    }

    Component {
        id: multi_line_input
        TextEdit {
            objectName: "input"
            font.pixelSize: 14
            color: Theme.text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WordWrap
            selectByMouse: true
            clip: true
            readOnly: field.read_only
            activeFocusOnTab: true
            Keys.onPressed: event => field.handle_key(event)
            onTextChanged: field.take_input_text(text)
            Accessible.role: Accessible.EditableText
            Accessible.name: field.accessible_label
            Accessible.readOnly: field.read_only
            Accessible.multiLine: true
        }
    }
}
