import QtQuick
import Kelvra.Ui

// The virtual devices section's call to install: it opens the install
// prompt and installs nothing itself. Always enabled, so a second click
// while the prompt or an install is open only asks for the prompt again.
Item {
    id: cell

    required property MainRoot win

    objectName: "InstallVirtualDevicesButton"
    implicitHeight: 42
    height: 42

    AppButton {
        objectName: "install_virtual_devices"
        y: 12
        width: cell.win.ui_english ? 182 : 130
        height: 30
        variant: "dark"
        text: Tr.t("安装虚拟声卡", "Install virtual devices")
        onClicked: cell.win.driver_setup_open = true
    }
}
