import QtQuick

// The card shown when the translation service could not be reached or a
// running session was cut off. It only reports the user's choice through
// `retry` and `check_service`; the screen that creates it decides when it
// shows and what the actions do.
Rectangle {
    id: notice

    property string name
    property string message
    signal retry()
    signal check_service()

    readonly property string title_text: Tr.t("无法连接到 {}", "Couldn't connect to {}", [name])
    readonly property string message_text: message !== "" ? message
        : Tr.t("网络中断或服务暂时不可用，翻译已停止，已出现的字幕会保留。",
               "The network dropped or the service is unavailable. Translation stopped; captions so far are kept.")
    readonly property string retry_text: Tr.t("重试", "Retry")
    readonly property string check_text: Tr.t("检查服务与密钥", "Check service and key")

    implicitWidth: 420
    implicitHeight: buttons.y + 30 + 16
    radius: 12
    color: Theme.danger_soft
    border.width: 1
    border.color: Theme.danger_border

    component NoticeButton: AppButton {
        property string glyph
        property string caption
        variant: "secondary"
        height: 30
        implicitWidth: content.implicitWidth
        accessible_label: caption
        IconLabel {
            id: content
            anchors.fill: parent
            icon: parent.glyph
            text: parent.caption
            text_accessible: false
        }
    }

    InfoIcon {
        objectName: "alert_icon"
        x: 16
        y: 16
        width: 20
        height: 20
        name: "alert"
        color: Theme.danger
    }
    BodyText {
        id: title
        objectName: "title"
        x: 48
        y: 14
        width: notice.width - 64
        text: notice.title_text
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.text
        wrapMode: Text.WordWrap
    }
    BodyText {
        id: message_label
        objectName: "message"
        x: 48
        y: title.y + title.height + 2
        width: notice.width - 64
        text: notice.message_text
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
    Row {
        id: buttons
        x: 48
        y: message_label.y + message_label.height + 12
        spacing: 8

        NoticeButton {
            objectName: "retry_button"
            glyph: "refresh"
            caption: notice.retry_text
            onClicked: notice.retry()
        }
        NoticeButton {
            objectName: "check_button"
            caption: notice.check_text
            onClicked: notice.check_service()
        }
    }
}
