import QtQuick

// The account layer: the full sign-in page on an opaque page colour while a
// sign-in is required, else the account-linking card over a scrim. It keeps
// pointer input from the window beneath; the window's LayerStack keeps the
// keys inside it. It has no texts, actions or keys of its own. It opens
// with the keys on a zero-width anchor before its screen, no control of
// it: no ring shows and no key acts until the first Tab picks the first
// control (Shift+Tab the last). The audio setup guide keeps the keys it
// has when the layer comes.
Rectangle {
    id: frame

    required property MainRoot win

    readonly property bool page_shown: win.sign_in_required
    // Chosen once, as the layer is built: the anchor takes the keys unless
    // the audio setup guide has them; later the window's LayerStack keeps
    // them where they were.
    property bool anchor_first: true
    Component.onCompleted: anchor_first = !win.audio_setup_open

    function place_focus() {
        if (!anchor_first)
            return false
        anchor_first = false
        leading_anchor.forceActiveFocus()
        return true
    }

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
    FocusScope {
        id: leading_anchor
        objectName: "leading_anchor"
        width: 0
        height: frame.height
        activeFocusOnTab: false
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
