import QtQuick
import Kelvra.Ui

// The virtual devices page's install button, centred in a 55 px band while
// the devices are missing. It only opens the install prompt; the prompt
// runs the install. Dimmed and inert while an install runs.
Item {
    id: band

    required property MainRoot win

    readonly property string label: LinuxWording.t("安装（需要管理员授权）", "Install (requires admin)")

    objectName: "InstallVirtualDevicesAdminButton"
    implicitHeight: 55

    // False while an install runs: the button is off then.
    function focus_button() {
        if (!install_button.enabled)
            return false
        install_button.forceActiveFocus()
        return true
    }

    LabelMeasure {
        id: measure
        text: band.label
        font_size: 14
        font_weight: Font.Medium
    }
    AppButton {
        id: install_button
        objectName: "install_button"
        x: (band.width - width) / 2
        y: 16
        width: measure.text_width + 34
        height: 39
        variant: "dark"
        text: band.label
        label_font_size: 14
        disabled: band.win.driver_installing
        onClicked: band.win.driver_setup_open = true
    }
}
