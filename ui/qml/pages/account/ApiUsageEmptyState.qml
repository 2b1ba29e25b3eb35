import QtQuick
import QtQuick.Layouts

// Shown on the usage view while no personal API usage is stored.
Rectangle {
    id: box

    objectName: "ApiUsageEmptyState"
    height: 108
    radius: 12
    color: Theme.accent_soft

    ColumnLayout {
        x: 20
        y: 20
        width: box.width - 40
        height: box.height - 40
        spacing: 8

        BodyText {
            objectName: "empty_title"
            Layout.fillWidth: true
            text: Tr.t("暂无自带 API 用量", "No personal API usage yet")
            font.pixelSize: 16
            font.weight: Font.DemiBold
            maximumLineCount: 1
            color: Theme.text
        }
        BodyText {
            objectName: "empty_hint"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: Tr.t("使用自带 API 完成翻译后，用量会显示在这里。服务商未返回的 Token 不会计为 0。",
                       "Your personal API usage will appear here after a translation. Unreported Token usage is not counted as zero.")
            font.pixelSize: 12
            color: Theme.text_muted
            wrapMode: Text.WordWrap
        }
    }
}
