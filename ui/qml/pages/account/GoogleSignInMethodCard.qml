import QtQuick

// Whether a Google login is linked to the account, and the way to link one.
AccountCard {
    property var page: null
    readonly property bool linked: page ? page.google_linked : false

    objectName: "GoogleSignInMethodCard"
    title: Tr.t("Google 账号", "Google account")
    description: linked ? Tr.t("已绑定，可使用 Google 登录此账号", "Linked. Use Google to sign in to this account.")
                        : Tr.t("绑定尚未关联其他 Kelvra 账号的 Google 账号",
                               "Link a Google account not associated with another Kelvra account.")
    action_text: linked ? Tr.t("已绑定", "Linked") : Tr.t("绑定", "Link")
    action_variant: linked ? "ghost" : "secondary"
    action_width: linked ? 76 : 96
    action_enabled: !linked && !(page && page.account_busy)
    focus_on_click: false
    onActivated: if (page) page.google_link_requested()
}
