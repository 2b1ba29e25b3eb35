import QtQuick

// The header row of the voice pages: a one-line 20 px title taking what the
// 36 x 36 icon-only back button at the right end leaves. The button's name
// is its only label; it draws the close glyph.
Item {
    id: header

    property string title
    property string back_label
    property Item key_capture: null
    readonly property alias back_button: back_button
    signal back()
    signal back_focused()

    implicitHeight: Math.max(36, title_text.implicitHeight)

    Text {
        id: title_text
        objectName: "title"
        width: Math.max(0, header.width - 36)
        height: header.height
        text: header.title
        textFormat: Text.PlainText
        font.pixelSize: 20
        font.weight: Font.DemiBold
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    AppButton {
        id: back_button
        objectName: "back_button"
        x: header.width - 36
        width: 36
        height: 36
        large: true
        variant: "ghost"
        icon: "close"
        accessible_label: header.back_label
        icon_label_padding: 0
        key_capture: header.key_capture
        onClicked: header.back()
        onFocusedChanged: {
            if (focused)
                header.back_focused()
        }
    }
}
