import QtQuick

// The sign-in page's entry field: a white 48-high box with the brand type, a
// grey placeholder while empty, a blue border and a ring 7 outside while it
// has the keyboard. Every change of the text the user (or a screen reader)
// makes is reported by `edited`; a change of `text` from the page is not.
// Return while editable reports `accepted`.
Rectangle {
    id: field

    property string text
    property string placeholder
    property string label
    property bool editable: true
    readonly property bool has_focus: input.activeFocus
    readonly property Item input_item: input
    signal edited(string text)
    signal accepted()

    height: 48
    color: "#ffffff"
    radius: 8
    border.width: 1
    border.color: has_focus ? "#2f6feb" : "#7a8799"

    onTextChanged: {
        if (input.text !== text)
            input.text = text
    }

    // Typing, pasting, deleting or a screen reader's set-value request. A
    // read-only field takes the change back, so assistive software cannot
    // rewrite a number while its request runs.
    function take_input_text(input_text) {
        if (input_text === text)
            return
        if (!editable) {
            input.text = text
            return
        }
        text = input_text
        edited(input_text)
    }

    BrandText {
        objectName: "placeholder"
        x: 13
        width: field.width - 26
        height: 48
        text: input.text === "" ? field.placeholder : ""
        color: "#647185"
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    TextInput {
        id: input
        objectName: "input"
        x: 13
        width: field.width - 26
        height: 48
        text: field.text
        font.family: "ZEV Odirodo Vuzeror"
        font.pixelSize: 16
        color: "#161b22"
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        selectByMouse: true
        readOnly: !field.editable
        activeFocusOnTab: true
        onTextChanged: field.take_input_text(text)
        onAccepted: {
            if (field.editable)
                field.accepted()
        }
        // Answered by the window's own node (selection_input_accessibility.h).
        readonly property bool clamps_assistive_selection: true
        Accessible.role: Accessible.EditableText
        Accessible.name: field.label
        Accessible.readOnly: !field.editable
    }
    Rectangle {
        objectName: "focus_ring"
        visible: field.has_focus
        x: -7
        y: -7
        width: field.width + 14
        height: 62
        radius: 12
        color: "transparent"
        border.width: 3
        border.color: "#2f6feb"
    }
}
