import QtQuick

// One virtual audio device: its exact endpoint name in monospace, a line
// about it, and a green (in order) or amber status pill at the right.
Item {
    id: card

    property string device_name
    property string description
    property string status_text
    property bool status_ok: false

    readonly property real status_width: status_text === "" ? 0 : status_measure.implicitWidth
    readonly property real pill_width: status_width + 32
    readonly property real text_width: Math.max(0, width - 82 - status_width)
    readonly property real description_height: description_text.implicitHeight
    readonly property real row_height: Math.max(description_height + 23, 24) + 25

    implicitHeight: row_height
    height: row_height

    Text {
        id: status_measure
        visible: false
        text: card.status_text
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.Medium
        Accessible.ignored: true
    }

    Rectangle {
        objectName: "divider"
        y: card.row_height - 1
        width: card.width
        height: 1
        color: Theme.border
    }

    InfoIcon {
        objectName: "icon"
        y: (card.row_height - 1 - 18) / 2
        name: "card"
        color: Theme.text
    }

    BodyText {
        objectName: "name"
        x: 34
        y: 12
        width: card.text_width
        height: 21
        text: card.device_name
        font.family: "monospace"
        font.pixelSize: 14
        color: Theme.text
        elide: Text.ElideRight
    }

    BodyText {
        id: description_text
        objectName: "description"
        x: 34
        y: 35
        width: card.text_width
        height: card.description_height
        text: card.description
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }

    Rectangle {
        objectName: "pill"
        x: card.width - card.pill_width
        y: (card.row_height - 1 - 24) / 2
        width: card.pill_width
        height: 24
        radius: 12
        color: card.status_ok ? Theme.success_soft : Theme.warning_soft

        Rectangle {
            objectName: "dot"
            x: 10
            y: 9
            width: 6
            height: 6
            radius: 3
            color: card.status_ok ? Theme.success : Theme.warning
        }
        Text {
            objectName: "status"
            x: 22
            width: card.status_width
            height: 24
            text: card.status_text
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            verticalAlignment: Text.AlignVCenter
            color: card.status_ok ? Theme.success : Theme.warning_text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: text === ""
        }
    }
}
