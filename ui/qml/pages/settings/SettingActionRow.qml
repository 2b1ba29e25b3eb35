import QtQuick
import Kelvra.Ui

// A settings row whose control is one bordered button, as wide as its
// label plus its padding; the description is the row's note.
SettingRow {
    id: row

    property string description
    property string button_text
    property bool button_enabled: true
    readonly property alias button: action_button
    readonly property real button_width: measure.text_width + 26
    signal activated()

    note: description
    control_width: button_width
    control_height: 30

    LabelMeasure {
        id: measure
        text: row.button_text
    }
    AppButton {
        id: action_button
        objectName: "action_button"
        anchors.fill: parent
        variant: "secondary"
        text: row.button_text
        disabled: !row.button_enabled
        onClicked: row.activated()
    }
}
