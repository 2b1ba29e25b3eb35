import QtQuick
import Kelvra.Ui

// A caption and an exact device name in monospace, right-aligned against
// an optional Copy button. The row copies nothing itself: its page copies
// the value when the button asks.
Item {
    id: field

    property string label
    property string value
    // A device name draws in monospace; a phrase in the window's face.
    property bool value_is_name: true
    property bool show_copy_button: true
    property bool divider: true
    signal copy_requested()

    readonly property string button_text: Tr.t("复制", "Copy")
    readonly property real button_width: button_measure.implicitWidth + 50
    readonly property real button_gap: show_copy_button ? button_width + 16 : 0
    readonly property real caption_width: caption.implicitWidth
    readonly property real value_width: Math.max(0, Math.min(value_text.implicitWidth,
                                                             width - caption_width - 16 - button_gap))

    implicitHeight: divider ? 55 : 54
    height: implicitHeight

    Text {
        id: button_measure
        visible: false
        text: field.button_text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.Medium
        Accessible.ignored: true
    }

    Rectangle {
        objectName: "divider"
        visible: field.divider
        y: 54
        width: field.width
        height: 1
        color: Theme.border
    }

    BodyText {
        id: caption
        objectName: "caption"
        y: 16.5
        width: implicitWidth
        height: 21
        text: field.label
        font.pixelSize: 14
        line_height: 21
        color: Theme.text
    }

    BodyText {
        id: value_text
        objectName: "value"
        x: field.width - field.button_gap - width
        y: 16.5
        width: field.value_width
        height: 21
        text: field.value
        // An empty family would pick the font system's default, often a serif.
        // qmllint disable
        font.family: field.value_is_name ? "monospace" : Qt.application.font.family
        // qmllint enable
        font.pixelSize: 14
        line_height: 21
        color: Theme.text
        elide: Text.ElideRight
    }

    AppButton {
        objectName: "copy_button"
        visible: field.show_copy_button
        x: field.width - width
        y: 12
        width: field.button_width
        height: 30
        icon: "copy"
        text: field.button_text
        onClicked: field.copy_requested()
    }
}
