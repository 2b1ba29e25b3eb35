import QtQuick

// The open state of a meeting language select: the option list while there
// are options, else the two fixed choices, and the hint at the foot.
Rectangle {
    id: panel

    property var options: []
    property var option_enabled: []
    property int current_index: 0
    property string first_choice_text
    property string second_choice_text
    property string hint_text
    property real list_height: 82
    property real hint_height: 0
    signal chosen(int index)

    readonly property bool has_options: options ? options.length > 0 : false

    width: 260
    height: list_height + hint_height
    radius: 8
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    Loader {
        objectName: "two_choice_menu"
        active: !panel.has_options
        sourceComponent: TwoChoiceMenu {
            height: panel.list_height
            first_text: panel.first_choice_text
            second_text: panel.second_choice_text
            current_index: panel.current_index
            onChosen: index => panel.chosen(index)
        }
    }

    Loader {
        objectName: "option_list"
        active: panel.has_options
        sourceComponent: MeetingLanguageOptionList {
            height: panel.list_height
            options: panel.options
            option_enabled: panel.option_enabled
            current_index: panel.current_index
            onChosen: index => panel.chosen(index)
        }
    }

    Loader {
        objectName: "panel_hint"
        active: panel.hint_text !== ""
        x: 1
        y: panel.list_height
        sourceComponent: Item {
            width: 258
            height: panel.hint_height

            Rectangle {
                objectName: "rule"
                x: 8
                width: 242
                height: 1
                color: Theme.border
            }
            BodyText {
                objectName: "hint"
                x: 12
                y: 9
                width: 234
                text: panel.hint_text
                font.pixelSize: 12
                color: Theme.text_muted
                wrapMode: Text.WordWrap
            }
        }
    }
}
