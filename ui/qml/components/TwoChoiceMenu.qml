import QtQuick

// The two fixed choices an option panel offers while it has no option list
// (Chinese and English on the meeting language settings). Every activation
// reports its choice, the current one included.
Item {
    id: menu

    property string first_text
    property string second_text
    property int current_index: 0
    signal chosen(int index)

    width: 260
    height: 82

    component Choice: NavItem {
        required property int choice
        x: 4
        y: 4 + 36 * choice
        width: 252
        height: 34
        selected: menu.current_index === choice
        onClicked: {
            // A screen reader's press reaches a disabled entry too.
            if (menu.enabled)
                menu.chosen(choice)
        }
    }

    Choice {
        objectName: "first_choice"
        choice: 0
        text: menu.first_text
    }
    Choice {
        objectName: "second_choice"
        choice: 1
        text: menu.second_text
    }
}
