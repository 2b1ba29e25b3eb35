import QtQuick

// Asks before the virtual devices are installed: what the install does,
// Later and Install. Only its buttons close it; nothing behind it answers
// the pointer or Tab meanwhile, and the focus opens on Later.
// The panel is at least 240 high and grows with its texts, so wrapped
// notes never push the buttons out of it.
Item {
    id: prompt

    required property MainRoot win

    readonly property bool windows: win.is_windows
    readonly property real content_height: title.implicitHeight + note.implicitHeight + detail.implicitHeight
                                            + 36 + 4 * 12

    objectName: "InstallPromptDialog"

    ModalCard {
        id: panel
        card_width: 470
        card_height: Math.max(240, prompt.content_height + 48)
        first_focus: later_button

        Column {
            x: 24
            y: 24
            width: 422
            spacing: 12

            DialogText {
                id: title
                objectName: "install_prompt_title"
                width: parent.width
                wrapMode: Text.NoWrap
                font.pixelSize: 20
                font.weight: Font.DemiBold
                text: prompt.windows ? LinuxWording.t("安装 Windows 音频组件", "Install Windows audio component")
                                     : Tr.t("安装 Kelvra 虚拟声卡", "Install Kelvra virtual devices")
            }
            DialogText {
                id: note
                objectName: "install_prompt_note"
                width: parent.width
                font.pixelSize: 14
                text: prompt.windows
                      ? LinuxWording.t("Windows 将请求管理员授权，安装随 Kelvra 提供的 VB-CABLE。系统可能要求重启；不会自动重启电脑。",
                                       "Windows will ask for administrator authorization to install the included VB-CABLE. A restart may be required; Kelvra will not restart your PC automatically.")
                      : Tr.t("安装需要管理员授权，且会短暂重启系统音频；正在进行的通话可能中断。",
                             "Installation requires administrator approval and briefly restarts system audio; an ongoing call may be interrupted.")
            }
            DialogText {
                id: detail
                objectName: "install_prompt_detail"
                width: parent.width
                font.pixelSize: 12
                color: Theme.text_muted
                text: prompt.windows
                      ? LinuxWording.t("VB-CABLE 由 VB-Audio 提供，采用 donationware 许可。详情与捐赠：https://vb-audio.com/Cable。",
                                       "VB-CABLE is donationware by VB-Audio. Information and donations: https://vb-audio.com/Cable.")
                      : Tr.t("只安装 KelvraVirtualMic 和 KelvraMeetingBus，不改动网络或其他音频驱动。",
                             "Only KelvraVirtualMic and KelvraMeetingBus are installed; network and other audio drivers are untouched.")
            }
        }

        // Bottom right, 24 from the panel's edges.
        Row {
            objectName: "install_prompt_buttons"
            x: 24 + 422 - width
            y: panel.card_height - 24 - 36
            spacing: 10

            AppButton {
                id: later_button
                objectName: "install_later_button"
                width: 76
                height: 36
                variant: "secondary"
                label_font_size: 14
                text: Tr.t("稍后", "Later")
                onClicked: prompt.win.driver_setup_open = false
            }
            AppButton {
                objectName: "install_button"
                width: 76
                height: 36
                variant: "primary"
                label_font_size: 14
                text: Tr.t("安装", "Install")
                onClicked: {
                    // Closing removes this dialog; the window stays.
                    const root = prompt.win
                    root.driver_setup_open = false
                    root.install_virtual_devices()
                }
            }
        }
    }
}
