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

    // 15 px above and below the content column, which sits 47 px from the
    // left edge (the icon's column) and 17 from the right.
    implicitWidth: 420
    implicitHeight: title.height + 2 + message_label.height + 10 + 30 + 30
    radius: 12
    color: Theme.danger_soft
    border.width: 1
    border.color: Theme.danger_border

    component NoticeButton: AppButton {
        variant: "secondary"
        height: 30
    }

    // The button labels' widths, measured in the labels' font; the
    // holders have no size, so the texts never show.
    component LabelMetrics: Item {
        property alias text: metrics.text
        readonly property real text_width: metrics.implicitWidth
        width: 0
        height: 0
        clip: true
        Text {
            id: metrics
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Medium
            Accessible.ignored: true
        }
    }

    LabelMetrics {
        id: retry_metrics
        text: notice.retry_text
    }
    LabelMetrics {
        id: check_metrics
        text: notice.check_text
    }

    InfoIcon {
        objectName: "alert_icon"
        x: 17
        y: 16
        width: 18
        height: 18
        name: "alert"
        color: Theme.danger
    }
    Column {
        id: content
        objectName: "content"
        x: 47
        y: 15
        width: notice.width - 64

        BodyText {
            id: title
            objectName: "title"
            width: parent.width
            text: notice.title_text
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.text
            wrapMode: Text.WordWrap
        }
        Item {
            width: 1
            height: 2
        }
        BodyText {
            id: message_label
            objectName: "message"
            width: parent.width
            text: notice.message_text
            font.pixelSize: 12
            color: Theme.text_muted
            wrapMode: Text.WordWrap
        }
        Item {
            width: 1
            height: 10
        }
        Row {
            id: buttons
            objectName: "buttons"
            height: 30
            spacing: 8

            NoticeButton {
                objectName: "retry_button"
                width: retry_metrics.text_width + 50
                icon: "refresh"
                text: notice.retry_text
                onClicked: notice.retry()
            }
            NoticeButton {
                objectName: "check_button"
                width: check_metrics.text_width + 26
                variant: "ghost"
                text: notice.check_text
                onClicked: notice.check_service()
            }
        }
    }
}
