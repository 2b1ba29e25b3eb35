import QtQuick
import Kelvra.Ui

// The virtual devices row's link to the install prompt while the devices
// are missing. It installs nothing itself.
CellLinkButton {
    id: link

    required property MainRoot win

    objectName: "InstallButton"
    implicitWidth: 62
    text: Tr.t("安装", "Install")
    onClicked: link.win.driver_setup_open = true
}
