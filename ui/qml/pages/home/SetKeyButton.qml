import QtQuick
import Kelvra.Ui

// The service row's link to the key editor while the key this page needs
// is missing or the Qwen workspace needs fixing.
CellLinkButton {
    id: link

    required property MainRoot win

    objectName: "SetKeyButton"
    text: Tr.t("设置密钥", "Set key")
    onClicked: link.win.resolve_start_blocker()
}
