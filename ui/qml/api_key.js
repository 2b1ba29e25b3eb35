.pragma library

// Confirming the personal API key dialog: the key is checked, Qwen's
// workspace settled and saved first, then the key handed over and the
// dialog closed. Every refusal is the dialog's one error line; the dialog
// stays open with what was typed.

const qwen = 3
// Fewer user-perceived characters than this is a key pasted in part.
const shortest_key = 12

// `count` counts user-perceived characters; `tr` picks a text's language.
function submit(win, count, tr) {
    if (!win.signed_in)
        return
    const key = win.key_input_text
    if (key === "" && win.key_dialog_service !== qwen)
        return
    // Counted as typed: spaces around the key count.
    if (key !== "" && count(key) < shortest_key) {
        win.key_dialog_error = tr.t("密钥看起来不完整，请检查是否整段粘贴",
                                    "This key looks incomplete. Check that you pasted all of it.")
        return
    }
    if (win.key_dialog_service === qwen && !settle_workspace(win, tr))
        return
    // The save of the workspace may have changed the window: read again.
    const saved_key = win.key_input_text
    if (saved_key !== "")
        win.save_personal_key(win.key_dialog_service, saved_key)
    win.key_input_text = ""
    win.personal_key_editor_open = false
}

// An empty field is a workspace too: it is saved as none.
function settle_workspace(win, tr) {
    const draft = win.workspace_id_draft
    // Without a handler (no program behind the window) the text stays as typed.
    const result = win.normalize_workspace_id(draft)
    const normalized = result === undefined ? draft : String(result)
    if (normalized === "" && draft !== "") {
        win.key_dialog_error = tr.t("请输入北京业务空间 ID 或完整 API URL",
                                    "Enter a Beijing workspace ID or a complete API URL")
        return false
    }
    // The handler sets the status before it returns.
    win.save_workspace_id(normalized)
    if (win.workspace_id_status !== 0) {
        win.key_dialog_error = win.workspace_id_message
        return false
    }
    win.qwen_workspace_id_text = normalized
    win.workspace_id_draft = win.qwen_workspace_id_text
    return true
}
