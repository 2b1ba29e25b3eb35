import QtQuick
import "service_index.js" as ServiceIndex

// The personal API key dialog: the key (masked, never read out), Qwen's
// workspace, and how the key is kept. Everything typed lives in the window;
// Save and Return in the key field hand it to `submit_api_key`, Cancel and
// a click beside the controls drop the key; the page behind takes no
// pointer meanwhile. Tab walks the controls in their order and stays inside:
// past Save it comes back to the key field. Escape is the window's.
Item {
    id: dialog

    required property MainRoot win

    readonly property int service: win.key_dialog_service
    readonly property bool qwen: service === ServiceIndex.qwen
    readonly property bool save_enabled: win.key_input_text !== "" || qwen
    readonly property real card_width: 450
    // 8 taller than 250 / 300: the storage hint here takes two lines, and
    // at 250 an error line would leave the buttons 3 px above the card's
    // bottom edge.
    readonly property real card_height: qwen ? 308 : 258
    readonly property real content_width: 402
    // The height left between the hint and the buttons; below zero the
    // buttons run into the bottom padding, the card never grows.
    readonly property real spare_height: card_height - 24 - fields.height - 12 - 12 - 36 - 24

    objectName: "ApiKeyDialog"

    function close() {
        win.personal_key_editor_open = false
        win.key_input_text = ""
    }

    function service_name(index) {
        const name = index >= 0 && index < ServiceIndex.names.length ? ServiceIndex.names[index] : null
        return name ? Tr.t(name[0], name[1]) : ""
    }

    function key_edited(value) {
        win.key_input_text = value
        win.key_dialog_error = ""
    }

    Component.onCompleted: key_field.focus_input()

    ModalCard {
        id: modal
        card_width: dialog.card_width
        card_height: dialog.card_height
        // A click on the scrim or on the card beside the controls closes
        // the dialog.
        onScrim_clicked: dialog.close()
        onCard_clicked: dialog.close()
        // A saved key takes away the home panel's "Set key" that opened
        // the dialog: the start it was wanted for is next (or the settings
        // panel the dialog lay over).
        onOpener_gone: {
            if (dialog.win.settings_open)
                dialog.win.focus_settings_panel()
            else
                dialog.win.focus_start_button()
        }

        // Title to hint; the spacer and the buttons follow below it, out of
        // the column, which would drop a collapsed spacer's spacing.
        Column {
            id: fields
            objectName: "content_column"
            x: 24
            y: 24
            width: dialog.content_width
            spacing: 12

            Text {
                id: title
                objectName: "title"
                width: parent.width
                text: Tr.t("设置 API 密钥", "Set API key")
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: Theme.text
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                id: service_line
                objectName: "service_line"
                width: parent.width
                text: dialog.service_name(dialog.service)
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.text_muted
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: text === ""
            }
            TextField {
                id: key_field
                objectName: "api_key_input"
                width: parent.width
                height: implicitHeight
                password: true
                placeholder: Tr.t("粘贴 API Key", "Paste API key")
                accessible_label: Tr.t("API 密钥", "API key")
                error_text: RuntimeText.localize_text(dialog.win.key_dialog_error)
                onEdited: value => dialog.key_edited(value)
                onAccepted: dialog.win.submit_api_key()
                // Typing replaces this binding; the window's later writes
                // (a close, a submit) still reach the field.
                text: dialog.win.key_input_text
                readonly property string stored_text: dialog.win.key_input_text
                onStored_textChanged: text = stored_text
            }
            Loader {
                id: workspace_slot
                objectName: "workspace_slot"
                active: dialog.qwen
                // Out of the column, spacing included, while absent.
                visible: active
                width: parent.width
                height: active && item ? (item as Item).implicitHeight : 0
                sourceComponent: TextField {
                    objectName: "workspace_id_input"
                    placeholder: Tr.t("空间 ID 或 API URL", "Workspace ID or API URL")
                    accessible_label: placeholder
                    text: dialog.win.workspace_id_draft
                    readonly property string stored_text: dialog.win.workspace_id_draft
                    onStored_textChanged: text = stored_text
                    onEdited: value => {
                        dialog.win.workspace_id_draft = value
                        dialog.win.key_dialog_error = ""
                    }
                }
            }
            Text {
                id: hint
                objectName: "storage_hint"
                width: parent.width
                // Keys are never under Windows' user-bound protection here.
                text: dialog.win.is_windows
                      ? LinuxWording.t("在此保存的密钥由 Windows DPAPI 加密并绑定当前用户",
                                       "Keys saved here are encrypted with Windows DPAPI and bound to this user")
                      : Tr.t("在此保存的密钥加密存入凭据文件，其密钥在系统钥匙串中（没有钥匙串时在私有密钥文件中）",
                             "Keys saved here are encrypted in the credentials file; its key is in the system keyring (or a private key file where there is none)")
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.text_muted
                // Where the keys are takes two lines; the card's height
                // holds them.
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Item {
            id: spacer
            objectName: "spacer"
            x: 24
            y: fields.y + fields.height + 12
            width: dialog.content_width
            height: Math.max(0, dialog.spare_height)
        }
        Item {
            objectName: "button_row"
            x: 24
            y: spacer.y + spacer.height + 12
            width: dialog.content_width
            height: 36

            AppButton {
                objectName: "setup_guide_button"
                width: 96
                height: 36
                large: true
                variant: "ghost"
                text: Tr.t("配置指南", "Setup guide")
                onClicked: {
                    dialog.win.api_key_guide_message = ""
                    dialog.win.open_api_key_guide(dialog.service)
                }
            }
            AppButton {
                id: cancel_button
                objectName: "cancel_button"
                x: save_button.x - 10 - width
                width: 80
                height: 36
                large: true
                variant: "secondary"
                text: Tr.t("取消", "Cancel")
                onClicked: dialog.close()
            }
            // A click on Save while it is off is no click beside the
            // controls: it leaves the dialog as it is.
            MouseArea {
                objectName: "save_button_shield"
                x: save_button.x
                width: save_button.width
                height: save_button.height
            }
            AppButton {
                id: save_button
                objectName: "save_button"
                x: parent.width - width
                width: 80
                height: 36
                large: true
                variant: "primary"
                disabled: !dialog.save_enabled
                text: Tr.t("保存", "Save")
                onClicked: dialog.win.submit_api_key()
            }
        }
    }

    // Last in the Tab chain: Tab from the last button lands here and goes
    // on to the key field.
    FocusScope {
        objectName: "focus_holder"
        width: 0
        height: dialog.height
        activeFocusOnTab: true
        onActiveFocusChanged: if (activeFocus) key_field.focus_input()
    }
}
