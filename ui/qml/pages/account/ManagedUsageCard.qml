import QtQuick

// Managed-service usage lives on the website; this opens it.
AccountCard {
    property var page: null

    objectName: "ManagedUsageCard"
    title: Tr.t("在官网查看用量与账单", "View usage and billing online")
    description: Tr.t("按分钟计费的会话、模型、开始与结束时间及扣费明细统一在官网查询。",
                      "Find per-minute session charges, models, start and end times on the website.")
    action_text: Tr.t("打开用量网页", "Open usage page")
    action_width: 128
    action_variant: "primary"
    show_divider: false
    onActivated: if (page) page.usage_page_requested()
}
