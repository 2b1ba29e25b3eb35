import QtQuick

// Signing out on this computer; the balance and local history stay.
AccountCard {
    property var page: null

    objectName: "SignOutCard"
    title: Tr.t("退出此账号", "Sign out of this account")
    description: Tr.t("仅退出本机登录，账号余额和本机记录都会保留。",
                      "Signs out on this device only. Your balance and the history on this computer are kept.")
    action_text: Tr.t("退出登录", "Sign out")
    action_variant: "danger-ghost"
    action_enabled: !(page && page.account_busy)
    show_divider: false
    onActivated: if (page) page.sign_out_requested()
}
