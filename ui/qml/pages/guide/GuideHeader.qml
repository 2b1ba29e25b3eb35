import QtQuick
import Kelvra.Ui

// The guide's title row: the title, cut to one line, and the close button.
Item {
    id: header

    property bool english: false
    property alias key_capture: close.key_capture
    readonly property alias close_button: close
    signal close_pressed()

    implicitHeight: Math.max(title.implicitHeight, 36)

    Text {
        id: title
        objectName: "guide_title"
        width: header.width - 36
        height: header.height
        text: header.english ? "Set up Hi-Fi Cable" : "设置 Hi-Fi Cable"
        textFormat: Text.PlainText
        font.pixelSize: 24
        font.weight: Font.DemiBold
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    AppButton {
        id: close
        objectName: "guide_close_button"
        x: header.width - 36
        y: (header.height - 36) / 2
        width: 36
        height: 36
        variant: "ghost"
        icon: "close"
        icon_label_padding: 0
        large: true
        accessible_label: header.english ? "Close Hi-Fi Cable guide" : "关闭 Hi-Fi Cable 引导"
        onClicked: header.close_pressed()
    }
}
