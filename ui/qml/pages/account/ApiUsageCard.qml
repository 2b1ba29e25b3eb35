import QtQuick

// The way from the account view to the personal API usage records.
AccountCard {
    property var page: null

    objectName: "ApiUsageCard"
    title: Tr.t("API 用量", "API usage")
    description: Tr.t("查看本机自带 API 的 Token 记录", "View personal API Token records from this computer")
    action_text: Tr.t("查看用量", "View usage")
    onActivated: if (page) page.usage_view_requested()
}
