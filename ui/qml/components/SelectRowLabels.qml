import QtQuick

// The left half and the foot of a settings row with a drop-down box: the
// title, the wrapped description and the divider on the row's last pixel
// row. `text_block_height` is what the row's box centres against.
Item {
    id: labels

    property string title
    property string description
    property real row_height: text_block_height + 25

    // An empty description takes no line.
    readonly property real description_height: description === "" ? 0 : description_text.implicitHeight
    readonly property real text_block_height: Math.max(description_height + 23, 38)

    height: row_height

    Rectangle {
        objectName: "divider"
        y: labels.row_height - 1
        width: labels.width
        height: 1
        color: Theme.border
    }

    BodyText {
        objectName: "title"
        y: 12
        width: Math.max(0, labels.width - 276)
        height: 21
        text: labels.title
        font.pixelSize: 14
        color: Theme.text
        elide: Text.ElideRight
    }

    BodyText {
        id: description_text
        objectName: "description"
        y: 35
        width: Math.max(0, labels.width - 276)
        height: labels.description_height
        text: labels.description
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
}
