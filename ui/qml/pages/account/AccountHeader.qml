import QtQuick
import Kelvra.Ui

// The top of the account view: who is signed in and how, or that nobody is.
Rectangle {
    id: header

    property var page: null
    readonly property bool signed_in: page ? page.signed_in : false
    readonly property real card_height: Math.max(80, 56 + detail.implicitHeight)

    implicitHeight: card_height
    height: card_height
    color: Theme.background
    border.width: 1
    border.color: Theme.border
    radius: 12

    Rectangle {
        objectName: "avatar"
        x: 16
        y: (header.height - 44) / 2
        width: 44
        height: 44
        radius: 22
        color: Theme.accent_soft

        InfoIcon {
            x: 11
            y: 11
            width: 22
            height: 22
            name: "user"
            color: Theme.accent
        }
    }
    // The name's emoji in colour, as its owner chose them. As tall as its
    // line, whose faces may reach past the 24 pixels the row keeps for it.
    PlainTextLine {
        objectName: "account_name_line"
        x: 74
        y: 16 + (24 - height) / 2
        width: header.width - 90
        height: implicitHeight
        text: header.signed_in ? header.page.account_name : Tr.t("尚未登录", "Not signed in")
        font.pixelSize: 20
        font.weight: Font.DemiBold
        color: Theme.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    BodyText {
        id: detail
        objectName: "account_detail_line"
        x: 74
        y: 44
        width: header.width - 90
        height: implicitHeight
        text: header.signed_in ? RuntimeText.localize_text(header.page.sign_in_methods_text)
                               : Tr.t("使用 Google 账号或手机号登录。", "Sign in with Google or a phone number.")
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
}
