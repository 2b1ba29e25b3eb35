import QtQuick

// With own keys in use: the way to the translation service settings.
AccountCard {
    property var page: null

    objectName: "ServicesAndKeysCard"
    title: Tr.t("服务与密钥", "Services & keys")
    description: Tr.t("在翻译服务设置中管理个人 API 配置", "Manage personal API configuration in translation settings.")
    action_text: Tr.t("去配置", "Configure")
    onActivated: if (page) page.services_configure_requested()
}
