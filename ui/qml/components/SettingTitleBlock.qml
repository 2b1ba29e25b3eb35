import QtQuick

// Heading of one settings row: title, optional wrapped description, room at
// the right for the host's control, and a divider under the row.
Item {
    id: block

    property string title
    property string description
    property bool show_divider: true
    property real trailing_width: 0

    readonly property real text_width: width - (trailing_width > 0 ? trailing_width + 16 : 0)

    implicitHeight: (description === "" ? 21 : description_text.implicitHeight + 2 + 21) + 24
        + (show_divider ? 1 : 0)

    BodyText {
        objectName: "title"
        y: 12
        width: block.text_width
        height: 21
        text: block.title
        font.pixelSize: 14
        color: Theme.text
        elide: Text.ElideRight
    }
    BodyText {
        id: description_text
        objectName: "description"
        visible: block.description !== ""
        y: 35
        width: block.text_width
        height: implicitHeight
        text: block.description
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
    Rectangle {
        objectName: "divider"
        visible: block.show_divider
        y: block.height - 1
        width: block.width
        height: 1
        color: Theme.border
    }
}
