import QtQuick

// The content of a button or notice: an action icon and an optional text
// in one centred row. The text, and the side padding with it, exist only
// while the text is not empty; a row too narrow for both is laid out from
// the left padding and the text is cut, never wrapped.
Item {
    id: icon_label

    property string icon
    property string text
    property real padding: 12
    property real text_height: 30
    property real font_size: 13
    property int font_weight: Font.Medium
    property color color: Theme.text
    // False inside a control that carries the text as its own name, so a
    // screen reader hears it once.
    property bool text_accessible: true

    readonly property bool has_text: text.length > 0
    readonly property real side_padding: has_text ? padding : 0
    readonly property real text_width: has_text && label_loader.item ? (label_loader.item as Text).implicitWidth : 0
    readonly property real content_width: 18 + (has_text ? 8 + text_width : 0)
    readonly property real free_width: width - 2 * side_padding - content_width
    readonly property real icon_x: side_padding + Math.max(0, free_width / 2)

    implicitWidth: 2 * side_padding + content_width
    implicitHeight: text_height

    Item {
        objectName: "icon_box"
        x: icon_label.icon_x
        width: 18
        height: icon_label.text_height

        ActionIcon {
            y: (parent.height - 18) / 2
            name: icon_label.icon
            color: icon_label.color
        }
    }

    Loader {
        id: label_loader
        objectName: "text_part"
        active: icon_label.has_text
        x: icon_label.icon_x + 26
        width: icon_label.free_width >= 0 ? icon_label.text_width
                                          : Math.max(0, icon_label.width - x - icon_label.side_padding)
        height: icon_label.text_height
        sourceComponent: Text {
            text: icon_label.text
            textFormat: Text.PlainText
            font.pixelSize: icon_label.font_size
            font.weight: icon_label.font_weight
            color: icon_label.color
            verticalAlignment: Text.AlignVCenter
            clip: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: !icon_label.text_accessible
        }
    }
}
