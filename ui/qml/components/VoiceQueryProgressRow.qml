import QtQuick

// "Querying voices…" beside a small spinner at the row's top, both packed
// at the start.
Item {
    objectName: "VoiceQueryProgressRow"
    implicitHeight: Math.max(12, label.implicitHeight)

    Spinner {
        objectName: "spinner"
        small: true
    }
    Text {
        id: label
        objectName: "label"
        x: 20
        width: Math.min(implicitWidth, Math.max(0, parent.width - 20))
        height: parent.height
        text: Tr.t("正在查询音色…", "Querying voices…")
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: Theme.text_muted
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
