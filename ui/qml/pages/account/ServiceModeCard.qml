import QtQuick

// How the translation services are reached, and the switch between the
// managed service and the user's own keys.
AccountCard {
    property var page: null
    readonly property bool managed: page ? page.managed_access : false
    readonly property bool running: page ? page.session_running : false

    objectName: "ServiceModeCard"
    title: managed ? Tr.t("Kelvra 按量服务", "Kelvra pay-as-you-go") : Tr.t("个人 API 模式", "Personal API mode")
    description: running ? Tr.t("翻译进行中，请停止后再切换服务方式", "Stop translation before changing the service mode.")
        : managed ? Tr.t("无需本机密钥，按所选模型每分钟计费，双向和多输出不加倍",
                         "No local key required. Pay the selected model’s per-minute rate, shared across directions and outputs.")
        : Tr.t("使用自己的服务商密钥，不扣除 Kelvra 余额", "Use your own provider key without spending your Kelvra balance.")
    action_text: managed ? Tr.t("使用个人 API", "Use own API") : Tr.t("改用 Kelvra", "Use Kelvra")
    action_width: 126
    action_enabled: !running && !(page && page.account_busy)
    onActivated: if (page) page.service_mode_change_requested(!managed)
}
