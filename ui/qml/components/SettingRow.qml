import QtQuick

// One settings row: a title and an optional wrapped note on the left, the
// host's control (declared inside the row) at the right edge, centred
// above the divider. Height: the taller of text and control, 12 above,
// 12 below and the 1 px divider.
Item {
    id: row

    property string title
    property string note
    property real control_width: 0
    property real control_height: 0
    default property alias control: control_holder.data

    readonly property real text_width: control_width > 0 ? width - (control_width + 16) : width
    readonly property real text_height: note === "" ? 21 : 21 + 2 + note_text.implicitHeight
    readonly property real row_height: Math.max(text_height, control_height) + 25

    implicitHeight: row_height
    height: row_height

    BodyText {
        objectName: "title"
        y: 12
        width: row.text_width
        height: 21
        text: row.title
        font.pixelSize: 14
        color: Theme.text
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    BodyText {
        id: note_text
        objectName: "note"
        visible: row.note !== ""
        y: 35
        width: row.text_width
        height: implicitHeight
        text: row.note
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
    Item {
        id: control_holder
        objectName: "control"
        x: row.width - row.control_width
        y: (row.height - 1 - row.control_height) / 2
        width: row.control_width
        height: row.control_height
    }
    Rectangle {
        objectName: "divider"
        y: row.height - 1
        width: row.width
        height: 1
        color: Theme.border
    }
}
