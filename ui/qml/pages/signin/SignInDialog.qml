import QtQuick
import "tab_ring.js" as TabRing

// The account layer: the full sign-in page on an opaque page colour while a
// sign-in is required, else the account-linking card over a scrim. It keeps
// pointer input from the window beneath and Tab inside itself: Tab past the
// screen's last control lands on the end sentinel, which goes round to the
// first control, and Shift+Tab before the first the other way, so every stop
// is a control with its ring. It opens on an anchor off the Tab chain (the
// first Tab reaches the first control) and gives the focus back to its
// opener when it closes. It has no texts, actions or keys of its own.
Rectangle {
    id: frame

    required property MainRoot win

    readonly property bool page_shown: win.sign_in_required

    width: win.width
    height: win.height
    color: page_shown ? (Theme.dark ? "#1f1f1f" : "#fafafa") : (Theme.dark ? "#99000000" : "#61111111")

    FocusReturn {
        id: focus_return
        holder: frame
        // A finished link turns off the button that opened the card: the
        // settings panel it lay over takes the keys then.
        onOpener_gone: {
            if (frame.win.settings_open)
                frame.win.focus_settings_panel()
        }
    }

    // The screen's first control (forward) or its last; the anchor when it
    // has none.
    function go_round(forward) {
        if (!TabRing.go_round(start_sentinel, end_sentinel, forward, item => focus_return.holds(item)))
            start_anchor.forceActiveFocus()
    }

    component Sentinel: FocusScope {
        width: 0
        height: frame.height
        activeFocusOnTab: true
    }
    // Qt starts a Tab from an item outside the Tab chain elsewhere in the
    // window, so an anchor passes Tab on to the screen's ends itself.
    component Anchor: FocusScope {
        width: 0
        height: frame.height
        activeFocusOnTab: false
        Keys.onTabPressed: event => {
            event.accepted = true
            frame.go_round(true)
        }
        Keys.onBacktabPressed: event => {
            event.accepted = true
            frame.go_round(false)
        }
    }

    Sentinel {
        id: start_sentinel
        objectName: "start_sentinel"
        onActiveFocusChanged: if (activeFocus) frame.go_round(false)
    }
    Anchor {
        id: start_anchor
        objectName: "start_anchor"
    }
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
    Sentinel {
        id: end_sentinel
        objectName: "end_sentinel"
        onActiveFocusChanged: if (activeFocus) frame.go_round(true)
    }

    function take_focus() {
        start_anchor.forceActiveFocus()
    }

    // Once per opening: the setup guide above keeps the focus it has. The
    // layer shows the frame only once it is built, so the focus moves then.
    Component.onCompleted: {
        if (!win.audio_setup_open)
            Qt.callLater(take_focus)
    }
    Component.onDestruction: focus_return.give_back()
}
