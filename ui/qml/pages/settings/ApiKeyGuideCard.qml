import QtQuick
import Kelvra.Ui

// Points to the web guide for personal keys. A failure to open it shows in
// place of the hint until the next press clears it.
SettingActionRow {
    id: card

    required property MainRoot win

    objectName: "ApiKeyGuideCard"
    title: Tr.t("API 密钥配置指南", "API key setup guide")
    description: win && win.api_key_guide_message.length > 0
        ? RuntimeText.localize_text(win.api_key_guide_message)
        : Tr.t("在哪里获取千问、豆包密钥、在哪里填写，以及常见错误的处理",
               "Where to get Qwen and Doubao keys, where to enter them, and how to fix common errors")
    button_text: Tr.t("打开指南", "Open guide")

    onActivated: {
        if (!win)
            return
        win.api_key_guide_message = ""
        win.open_api_key_guide(win.service_index)
    }
}
