import QtQuick
import Kelvra.Ui

// The other side's audio source when it is fixed to the meeting speaker
// route: a statement, nothing to choose.
Item {
    id: row

    readonly property string label: Tr.t("对方音频来源", "Other-side audio source")
    readonly property string hint: Tr.t("会议扬声器固定路由", "Fixed meeting speaker route")
    readonly property real text_width: Math.max(0, width - 276)
    readonly property real row_height: hint === "" ? 46 : hint_text.implicitHeight + 48

    objectName: "FixedListenSourceRow"
    implicitHeight: row_height
    height: row_height

    Rectangle {
        objectName: "divider"
        y: row.row_height - 1
        width: row.width
        height: 1
        color: Theme.border
    }
    BodyText {
        objectName: "title"
        y: 12
        width: row.text_width
        height: 21
        text: row.label
        font.pixelSize: 14
        color: Theme.text
        elide: Text.ElideRight
    }
    BodyText {
        id: hint_text
        objectName: "hint"
        y: 35
        width: row.text_width
        height: implicitHeight
        visible: row.hint !== ""
        text: row.hint
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "value"
        x: row.width - 260
        y: (row.row_height - 1 - 21) / 2
        width: 260
        height: 21
        text: "KelvraMeetingBus"
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.letterSpacing: 1
        color: Theme.text
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
