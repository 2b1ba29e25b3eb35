import QtQuick

// When the browser could not open the top-up page: the link to copy and a
// second try. It stays until the program clears the link.
Item {
    id: panel

    property var page: null
    readonly property string link: page ? page.recharge_url : ""

    objectName: "RechargeLinkDialog"
    height: 96 + notice.implicitHeight

    BodyText {
        id: notice
        objectName: "recharge_notice"
        y: 16
        width: panel.width
        height: implicitHeight
        text: Tr.t("无法打开系统浏览器。可复制以下充值链接并在浏览器中打开：",
                   "The system browser could not be opened. Copy this recharge link and open it in a browser:")
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
    TextField {
        objectName: "recharge_link_field"
        y: 22 + notice.implicitHeight
        width: Math.max(panel.width, 160)
        height: 38
        text: panel.link
        read_only: true
        accessible_label: Tr.t("充值链接", "Recharge link")
    }
    AppButton {
        id: copy_button
        objectName: "copy_link_button"
        y: 66 + notice.implicitHeight
        width: 96
        height: 30
        variant: "secondary"
        text: Tr.t("复制链接", "Copy link")
        onClicked: {
            copy_button.forceActiveFocus()
            if (panel.page)
                panel.page.copy_requested(panel.link)
        }
    }
    AppButton {
        id: reopen_button
        objectName: "open_again_button"
        x: 104
        y: 66 + notice.implicitHeight
        width: 96
        height: 30
        variant: "primary"
        text: Tr.t("重试打开", "Open again")
        disabled: panel.page ? panel.page.account_busy : false
        onClicked: {
            reopen_button.forceActiveFocus()
            if (panel.page)
                panel.page.recharge_reopen_requested()
        }
    }
}
