import QtQuick

// The right side of the records page while no record is open: one muted
// line in its middle, never wrapped or cut, overflowing evenly when the
// side is narrower.
Item {
    id: hint

    objectName: "HistoryNoSelectionHint"

    Text {
        objectName: "no_selection_text"
        x: (hint.width - width) / 2
        y: (hint.height - height) / 2
        width: implicitWidth
        height: implicitHeight
        text: Tr.t("选择左侧的一条记录", "Select a record on the left")
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: Theme.text_muted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
