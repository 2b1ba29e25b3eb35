import QtQuick

// The signed-in account's ID and the button that copies it.
AccountCard {
    property var page: null

    objectName: "AccountInfoCard"
    title: Tr.t("账号 ID", "Account ID")
    description: page ? page.account_user_id : ""
    action_text: Tr.t("复制", "Copy")
    action_icon: "copy"
    action_width: 76
    onActivated: if (page) page.copy_requested(page.account_user_id_copy)
}
