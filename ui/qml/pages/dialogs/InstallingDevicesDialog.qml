import QtQuick

// Covers the window while the virtual devices install: a title and what
// to expect, nothing to press; the window behind waits. The program
// closes it when the install ends. The card is 155 high unless its texts need more.
Item {
    id: notice

    required property MainRoot win

    objectName: "InstallingDevicesDialog"

    ModalCard {
        card_width: 450
        card_height: Math.max(155, title.implicitHeight + 14 + description.implicitHeight + 48)
        // The install button that started it goes once the devices are
        // there: the settings panel it lay over, or the start it was wanted
        // for, takes the keys (the wizard places its own).
        onOpener_gone: {
            if (notice.win.settings_open)
                notice.win.focus_settings_panel()
            else if (!notice.win.onboarding_open)
                notice.win.focus_start_button()
        }

        DialogText {
            id: title
            objectName: "installing_title"
            x: 24
            y: 24
            width: 402
            wrapMode: Text.NoWrap
            font.pixelSize: 20
            font.weight: Font.DemiBold
            text: Tr.t("正在安装虚拟声卡", "Installing virtual devices")
        }
        DialogText {
            id: description
            objectName: "installing_description"
            x: 24
            y: title.y + title.height + 14
            width: 402
            font.pixelSize: 14
            color: Theme.text_muted
            text: notice.win.is_windows
                  ? LinuxWording.t("请在 Windows 管理员授权窗口中确认。安装完成后将自动连接音频设备。",
                                   "Confirm the Windows administrator prompt. Audio devices will connect automatically after installation.")
                  : Tr.t("请在 macOS 管理员授权窗口中确认。安装完成后会自动刷新音频设备。",
                         "Confirm in the macOS authorization window. Audio devices refresh automatically when it finishes.")
        }
    }
}
