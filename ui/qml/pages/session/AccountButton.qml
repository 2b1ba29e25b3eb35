import QtQuick
import Kelvra.Ui

// The header's account button: the account's name on a blue tint while
// signed in, else "Sign in" in an outlined pill. Screen readers hear what
// it does ("My account" or "Sign in"), not the name. Every activation opens
// the account page or the sign-in dialog; it has no hover or pressed look.
Item {
    id: account

    required property MainRoot win

    readonly property string shown_text: win.signed_in ? win.account_name : Tr.t("登录", "Sign in")
    readonly property string accessible_label: win.signed_in ? Tr.t("我的账号", "My account") : Tr.t("登录", "Sign in")

    implicitWidth: Math.min(measure.implicitWidth + 26, 172)
    implicitHeight: 36
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]

    Accessible.role: Accessible.Button
    Accessible.name: accessible_label
    function accessiblePressAction() {
        account.win.open_account_or_sign_in()
    }

    PlainTextLine {
        id: measure
        visible: false
        text: account.shown_text
        font.pixelSize: 12
        font.weight: Font.Medium
        Accessible.ignored: true
    }
    Rectangle {
        objectName: "account_body"
        y: 3
        width: account.width
        height: 30
        radius: 15
        color: account.win.signed_in ? Theme.accent_soft : Theme.surface
        border.width: 1
        border.color: account.win.signed_in ? "transparent" : Theme.border

        Rectangle {
            objectName: "focus_ring"
            visible: account.activeFocus && FocusLook.keyboard
            x: -3
            y: -3
            width: parent.width + 6
            height: 36
            radius: 18
            color: "transparent"
            border.width: 3
            border.color: Theme.accent_border
        }
        // The name's emoji in colour, as its owner chose them.
        PlainTextLine {
            objectName: "account_text"
            anchors.fill: parent
            text: account.shown_text
            font.pixelSize: 12
            font.weight: Font.Medium
            color: account.win.signed_in ? Theme.accent : Theme.text
            centered: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            // Signed out the button's name already says it.
            Accessible.ignored: text === "" || text === account.accessible_label
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                account.forceActiveFocus()
                account.win.open_account_or_sign_in()
            }
        }
    }
    ActivationKeys {
        id: activation_keys
        onActivated: account.win.open_account_or_sign_in()
    }
}
