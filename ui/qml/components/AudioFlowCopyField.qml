import QtQuick
import Kelvra.Ui

// One row of the onboarding's device box: a label, an exact device name in
// monospace and a Copy button at the right. The row copies nothing itself:
// its creator copies its own source of the value when the button asks.
Item {
    id: field

    property string label
    property string value
    // The value is a device's name (set in monospace), not a phrase.
    property bool value_is_name: true
    property bool copy_visible: true
    property bool divider_visible: true
    // The label's column; the name starts 12 after it.
    property real label_width: 112
    signal copy_requested()

    readonly property string button_text: Tr.t("复制", "Copy")
    readonly property real button_label_width: measure.implicitWidth
    readonly property real button_width: button_label_width + 50

    objectName: "CopyField"
    height: 52
    implicitHeight: 52
    implicitWidth: measure.implicitWidth

    Rectangle {
        objectName: "divider"
        visible: field.divider_visible
        y: 51
        width: field.width
        height: 1
        color: Theme.border
    }

    BodyText {
        objectName: "label"
        x: 16
        width: field.label_width
        height: 52
        text: field.label
        font.pixelSize: 13
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        // Two lines fit the row; a longer label ends in an ellipsis.
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    BodyText {
        objectName: "value"
        x: 16 + field.label_width + 12
        width: field.width - x - 16 - (field.copy_visible ? field.button_width + 12 : 0)
        height: 52
        text: field.value
        font.pixelSize: 14
        font.family: field.value_is_name ? "monospace" : plain_font.font.family
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    Text {
        id: measure
        x: (field.width - width) / 2
        y: (52 - height) / 2
        visible: false
        text: field.button_text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.Medium
        Accessible.ignored: true
    }

    // Absent rather than hidden, so nothing of it takes a click or the keys.
    Loader {
        objectName: "copy_button_slot"
        active: field.copy_visible
        x: field.width - field.button_width - 16
        y: 11
        width: field.button_width
        height: 30
        sourceComponent: AppButton {
            objectName: "copy_button"
            icon: "copy"
            text: field.button_text
            onClicked: field.copy_requested()
        }
    }
    FontMetrics {
        id: plain_font
    }
}
