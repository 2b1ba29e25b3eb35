import QtQuick

// Whether a phone number is linked to the account, and the way to link one.
AccountCard {
    property var page: null
    readonly property bool linked: page ? page.phone_linked : false

    objectName: "PhoneSignInMethodCard"
    title: Tr.t("手机号码", "Phone number")
    description: linked ? Tr.t("已绑定，可使用手机号登录此账号", "Linked. Use your phone to sign in to this account.")
                        : Tr.t("绑定尚未注册的手机号，账号余额保持不变",
                               "Link a phone number that is not registered yet. Your balance stays the same.")
    action_text: linked ? Tr.t("已绑定", "Linked") : Tr.t("绑定", "Link")
    action_variant: linked ? "ghost" : "secondary"
    action_width: linked ? 76 : 96
    action_enabled: !linked && !(page && page.account_busy)
    show_divider: false
    focus_on_click: false
    onActivated: if (page) page.phone_link_requested()
}
