import QtQuick
import Kelvra.Ui

// The heading's link that opens the configuration coach (the root decides
// whether it may open).
AppButton {
    id: button

    required property MainRoot win

    objectName: "SetupTipsButton"
    variant: "link"
    text: win.ui_english ? "Setup tips" : "配置说明"
    onClicked: button.win.start_configuration_coach()
}
