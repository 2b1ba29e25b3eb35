import QtQuick

// The keyboard hint under the session card: two key caps, "Ctrl" and
// "Enter", then "Start / Stop". It only shows the window's shortcut.
Row {
    id: hint

    objectName: "SessionCardPart2"
    height: 18.5
    spacing: 4

    component KeyCap: Rectangle {
        property alias text: cap_text.text

        width: cap_text.implicitWidth + 14
        height: 18.5
        radius: 6
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        Text {
            id: cap_text
            x: (parent.width - width) / 2
            y: (parent.height - height) / 2
            textFormat: Text.PlainText
            font.family: "monospace"
            font.pixelSize: 11
            color: Theme.text_muted
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    KeyCap {
        objectName: "first_cap"
        text: "Ctrl"
    }
    KeyCap {
        objectName: "second_cap"
        text: "Enter"
    }
    Text {
        objectName: "hint_label"
        height: 18.5
        text: Tr.t("开始 / 停止", "Start / Stop")
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
