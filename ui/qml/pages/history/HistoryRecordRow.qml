import QtQuick

// One stored session in the records list: its day above the card when it
// is the first of that day, then a card with the title and the summary.
// The opened record is tinted, hover and keyboard focus tint it lighter,
// and focus draws a 2 px ring. A click, Space or Return while focused, or
// the accessibility press opens the record.
Item {
    id: row

    required property MainRoot win
    required property string day_label
    required property string record_id
    required property string summary
    required property string title
    required property bool first_of_day
    required property int index

    readonly property bool selected: win.selected_record_id === record_id
    readonly property bool hovered: touch_area.containsMouse
    readonly property real card_y: first_of_day ? 34 : 0

    function open() {
        win.open_record(record_id)
    }

    height: card_y + 61
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]
    // A row reached by Tab scrolls into view.
    onActiveFocusChanged: {
        if (activeFocus && ListView.view)
            ListView.view.positionViewAtIndex(index, ListView.Contain)
    }

    Accessible.role: Accessible.Button
    Accessible.name: title + ", " + summary
    function accessiblePressAction() {
        if (row.enabled)
            row.open()
    }

    Loader {
        objectName: "day_header"
        active: row.first_of_day
        width: row.width
        height: 34
        sourceComponent: Item {
            BodyText {
                objectName: "day_label"
                x: 10
                y: 12
                width: parent.width - 20
                height: 18
                text: row.day_label
                font.pixelSize: 12
                color: Theme.text_muted
                elide: Text.ElideRight
            }
        }
    }

    Rectangle {
        objectName: "card"
        y: row.card_y
        width: row.width
        height: 61
        radius: 8
        color: row.selected ? Theme.tint_light : row.hovered || row.activeFocus ? Theme.tint_faint : "transparent"
        border.width: row.activeFocus ? 2 : 0
        border.color: Theme.accent_translucent

        // The row's name carries both lines.
        BodyText {
            objectName: "record_title"
            x: 10
            y: 10
            width: parent.width - 20
            height: 21
            text: row.title
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.text
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        BodyText {
            objectName: "record_summary"
            x: 10
            y: 33
            width: parent.width - 20
            height: 18
            text: row.summary
            font.pixelSize: 12
            color: Theme.text_muted
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }

    MouseArea {
        id: touch_area
        objectName: "touch_area"
        y: row.card_y
        width: row.width
        height: 61
        hoverEnabled: true
        onClicked: row.open()
    }
    ActivationKeys {
        id: activation_keys
        onActivated: {
            if (row.enabled)
                row.open()
        }
    }
}
