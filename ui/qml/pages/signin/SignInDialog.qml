import QtQuick

// The account layer: the full sign-in page on an opaque page colour while a
// sign-in is required, else the account-linking card over a scrim. It keeps
// pointer input from the window beneath; the window's LayerStack keeps the
// keys inside it. It has no texts, actions or keys of its own.
Rectangle {
    id: frame

    required property MainRoot win

    readonly property bool page_shown: win.sign_in_required

    width: win.width
    height: win.height
    color: page_shown ? (Theme.dark ? "#1f1f1f" : "#fafafa") : (Theme.dark ? "#99000000" : "#61111111")

    MouseArea {
        objectName: "pointer_shield"
        anchors.fill: parent
        // Qt 6.4's qmllint knows no type for the button mask.
        // qmllint disable type
        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
        // qmllint enable type
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }
    Loader {
        objectName: "sign_in_page_slot"
        active: frame.page_shown
        visible: active
        anchors.fill: parent
        sourceComponent: SignInPage {
            win: frame.win
        }
    }
    Loader {
        objectName: "account_link_slot"
        active: !frame.page_shown
        visible: active
        // The card places itself in the window.
        sourceComponent: AccountLinkDialog {
            win: frame.win
        }
    }
}
