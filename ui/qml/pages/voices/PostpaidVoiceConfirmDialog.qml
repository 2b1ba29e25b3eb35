import QtQuick

// The window's confirmation before a postpaid voice is used for the first
// time: the voice's name, the slot-fee notice, Cancel and "Confirm and
// use". Confirm only tells the window; the dialog stays until the window
// closes it. Nothing beneath takes the pointer while it is open. Escape
// closes it; Tab goes round the two buttons (the window's LayerStack).
Item {
    id: dialog

    required property MainRoot win

    readonly property real card_width: Math.min(width - 48, 520)
    readonly property real card_height: 24 + title.height + 16 + notice.height + 16 + 36 + 24
    readonly property bool confirm_enabled: !win.translation_running

    objectName: "PostpaidVoiceConfirmDialog"

    Component.onCompleted: cancel_button.forceActiveFocus()

    FocusScope {
        id: key_scope
        objectName: "key_scope"
        anchors.fill: parent
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Escape) {
                event.accepted = true
                dialog.win.postpaid_confirm_open = false
            }
        }

        ModalCard {
            card_width: dialog.card_width
            card_height: dialog.card_height
            bordered: true

            Text {
                id: title
                objectName: "title"
                x: 24
                y: 24
                width: dialog.card_width - 48
                text: dialog.win.postpaid_confirm_voice_name
                textFormat: Text.PlainText
                font.pixelSize: 20
                color: Theme.text
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: text === ""
            }
            BodyText {
                id: notice
                objectName: "notice"
                x: 24
                y: title.y + title.height + 16
                width: dialog.card_width - 48
                height: implicitHeight
                text: Tr.t("首次正式合成将固定这个后付费音色并收取槽位费用。确认后，开始翻译会使用该音色。",
                           "The first formal synthesis locks this postpaid voice and incurs a slot fee. After confirmation, starting translation will use this voice.")
                font.pixelSize: 14
                color: Theme.warning_text
                wrapMode: Text.WordWrap
            }
            Row {
                objectName: "buttons"
                x: 24 + dialog.card_width - 48 - width
                y: notice.y + notice.height + 16
                height: 36
                spacing: 8

                AppButton {
                    id: cancel_button
                    objectName: "cancel_button"
                    width: 80
                    height: 36
                    large: true
                    variant: "secondary"
                    text: Tr.t("取消", "Cancel")
                    key_capture: key_scope
                    onClicked: dialog.win.postpaid_confirm_open = false
                }
                AppButton {
                    id: confirm_button
                    objectName: "confirm_button"
                    width: 140
                    height: 36
                    large: true
                    variant: "primary"
                    text: Tr.t("确认并使用", "Confirm and use")
                    disabled: !dialog.confirm_enabled
                    key_capture: key_scope
                    onClicked: dialog.win.postpaid_confirm_action()
                }
            }
        }
    }
}
