import QtQuick

// The voice manager's inline first-use confirmation of a postpaid voice:
// the slot-fee notice, the voice's name, Cancel and "Confirm and use".
// Both drop the pending voice and hand the keys back to the list's current
// row; only Confirm uses the voice, with the id pending at that moment.
// The page names the button to focus by `requested_zone` (99 Cancel, 100
// Confirm) whenever `zone_focus_request` changes.
Rectangle {
    id: panel

    required property var page

    readonly property bool confirm_enabled: page ? !page.busy && !page.translation_running : true
    readonly property bool cancel_has_focus: cancel_button.activeFocus
    readonly property bool confirm_has_focus: confirm_button.activeFocus
    readonly property int zone_focus_request: page ? page.zone_focus_request : 0

    implicitHeight: 12 + notice.height + 8 + name_line.height + 8 + 36 + 12
    radius: 8
    color: Theme.warning_soft

    function cancel() {
        const host = page
        host.pending_voice_id = ""
        host.scroll_voice_list_to_row(host.focused_row)
    }

    function confirm() {
        const host = page
        if (!panel.confirm_enabled)
            return
        host.use_voice(host.pending_voice_id)
        host.pending_voice_id = ""
        host.scroll_voice_list_to_row(host.focused_row)
    }

    Component.onCompleted: cancel_button.forceActiveFocus()

    onZone_focus_requestChanged: {
        if (page.requested_zone === 99)
            cancel_button.forceActiveFocus()
        else if (page.requested_zone === 100)
            confirm_button.forceActiveFocus()
    }

    Column {
        x: 12
        y: 12
        width: panel.width - 24
        spacing: 8

        BodyText {
            id: notice
            objectName: "notice"
            width: parent.width
            height: implicitHeight
            text: Tr.t("首次正式合成将固定这个后付费音色并收取槽位费用。确认后，开始翻译会使用该音色。",
                       "The first formal synthesis locks this postpaid voice and incurs a slot fee. After confirmation, starting translation will use this voice.")
            font.pixelSize: 12
            color: Theme.warning_text
            wrapMode: Text.WordWrap
        }
        Text {
            id: name_line
            objectName: "voice_name"
            width: parent.width
            text: panel.page ? panel.page.pending_voice_name : ""
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.text
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: text === ""
        }
        Row {
            objectName: "buttons"
            x: parent.width - width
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
                onClicked: panel.cancel()
                onActiveFocusChanged: {
                    if (activeFocus)
                        panel.page.focus_zone = 99
                }
            }
            AppButton {
                id: confirm_button
                objectName: "confirm_button"
                width: 140
                height: 36
                large: true
                variant: "primary"
                text: Tr.t("确认并使用", "Confirm and use")
                disabled: !panel.confirm_enabled
                onClicked: panel.confirm()
                onActiveFocusChanged: {
                    if (activeFocus)
                        panel.page.focus_zone = 100
                }
            }
        }
    }
}
