import QtQuick
import QtQuick.Layouts

// The records page's title bar: the title on the left and, pushed to the
// right edge, the note that records stay on this device. Never elided: its
// minimum width holds both texts.
Rectangle {
    id: header

    readonly property real minimum_width: 22 + 16 + title.implicitWidth + note.implicitWidth

    objectName: "MainViewPart2"
    color: Theme.background

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 16
        spacing: 0

        Text {
            id: title
            objectName: "history_title"
            text: Tr.t("历史记录", "History")
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            Layout.fillHeight: true
            Layout.preferredWidth: implicitWidth
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            id: note
            objectName: "history_note"
            text: Tr.t("记录只保存在本机", "Stored only on this device")
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
            Layout.fillHeight: true
            Layout.preferredWidth: implicitWidth
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
