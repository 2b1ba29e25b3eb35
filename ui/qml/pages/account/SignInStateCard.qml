import QtQuick

// What a signed-out user sees on the account page: why to sign in and the
// button that opens the sign-in dialog.
AccountCard {
    property var page: null

    objectName: "SignInStateCard"
    title: Tr.t("登录 Kelvra", "Sign in to Kelvra")
    description: Tr.t("登录后查看余额、绑定登录方式和使用记录。",
                      "Sign in to view your balance, link sign-in methods and review usage.")
    action_text: Tr.t("登录", "Sign in")
    action_width: 84
    action_variant: "primary"
    action_enabled: !(page && page.account_busy)
    show_divider: false
    focus_on_click: false
    onActivated: if (page) page.sign_in_requested()
}
