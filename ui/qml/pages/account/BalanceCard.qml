import QtQuick

// The available balance, its breakdown, a red notice while it runs short
// and the button that opens the recharge page.
AccountCard {
    id: card

    property var page: null
    readonly property bool insufficient: page ? page.balance_insufficient : false

    objectName: "BalanceCard"
    title: page ? page.available_balance_text : ""
    description: page ? page.balance_detail_text : ""
    action_text: Tr.t("充值", "Top up")
    action_variant: "primary"
    action_enabled: !(page && page.account_busy)
    text_end_inset: insufficient ? 138 : 0
    focus_on_click: false
    onActivated: if (page) page.top_up_requested()

    Loader {
        objectName: "InsufficientBalanceBadge"
        active: card.insufficient
        x: card.width - 234
        y: 12
        width: 126
        height: 21
        sourceComponent: BodyText {
            text: Tr.t("余额不足", "Insufficient balance")
            font.pixelSize: 12
            color: Theme.danger
            verticalAlignment: Text.AlignVCenter
        }
    }
}
