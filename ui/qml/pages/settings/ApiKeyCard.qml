import QtQuick
import Kelvra.Ui

// Whether a personal key is stored for the chosen service, and the button
// that opens the key editor. Signed out, the page keeps the card's band
// but hides it.
SettingActionRow {
    id: card

    required property MainRoot win

    readonly property bool key_stored: win ? win.api_key_rows[win.service_index] === true : false

    objectName: "ApiKeyCard"
    title: Tr.t("API 密钥", "API key")
    description: {
        const status = win ? win.personal_key_status : ""
        if (status === "已保存到本机文件")
            return Tr.t("已保存到本机文件", "Saved on this device")
        if (status === "仅本次运行可用 · 保存失败")
            return Tr.t("仅本次运行可用 · 保存失败", "Available for this run only · save failed")
        return key_stored ? Tr.t("密钥已配置", "Key configured") : Tr.t("未配置密钥", "no key")
    }
    button_text: key_stored ? Tr.t("更换密钥", "Replace key") : Tr.t("设置密钥", "Set key")
    button_enabled: win ? win.signed_in : false

    // The editor starts from the stored workspace ID.
    onActivated: {
        if (!win || !win.signed_in)
            return
        win.workspace_id_draft = win.qwen_workspace_id_text
        win.personal_key_editor_open = true
    }
}
