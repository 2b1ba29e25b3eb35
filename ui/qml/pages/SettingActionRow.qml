import QtQuick
import Kelvra.Ui

// A settings row with a title, a muted description under it, one button at
// the right edge and a divider along the bottom. The height follows the
// description: max(title + description, button) plus 12 above, 12 below
// and the divider.
Item {
    id: row

    property string title
    property string description
    property string button_text
    property bool button_enabled: true
    readonly property alias button: action_button
    readonly property real button_width: measure.implicitWidth + 26
    readonly property real text_width: Math.max(0, width - button_width - 16)
    readonly property real column_height: description.length > 0 ? 21 + 2 + description_text.implicitHeight : 21
    readonly property real row_height: Math.max(column_height, 30) + 25
    signal activated()

    implicitHeight: row_height
    height: row_height

    Rectangle {
        objectName: "divider"
        y: row.height - 1
        width: row.width
        height: 1
        color: Theme.border
    }
    BodyText {
        objectName: "title"
        y: 12
        width: row.text_width
        height: 21
        font.pixelSize: 14
        elide: Text.ElideRight
        color: Theme.text
        text: row.title
    }
    BodyText {
        id: description_text
        objectName: "description"
        visible: row.description.length > 0
        y: 35
        width: row.text_width
        font.pixelSize: 12
        wrapMode: Text.Wrap
        color: Theme.text_muted
        text: row.description
    }
    // Measures the label; the button is as wide as it plus its padding.
    Text {
        id: measure
        visible: false
        font.pixelSize: 13
        font.weight: Font.Medium
        text: row.button_text
    }
    AppButton {
        id: action_button
        objectName: "action_button"
        x: row.width - row.button_width
        y: (row.height - 1 - 30) / 2
        width: row.button_width
        height: 30
        variant: "secondary"
        text: row.button_text
        disabled: !row.button_enabled
        onClicked: row.activated()
    }
}
