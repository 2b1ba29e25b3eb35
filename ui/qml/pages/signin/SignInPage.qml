import QtQuick

// The full-window sign-in screen: the brand row and language switch on top,
// the demonstration (SignInDemo) on the left and the form (SignInForm) on
// the right, or the restoring line while the account check runs. The page
// lays out the two columns and scales each to fit under the top bar. Brand
// colours hold in both colour schemes.
Item {
    id: page

    required property MainRoot win

    readonly property bool english: win.ui_english
    readonly property bool account_check_pending: win.account_check_pending
    // The keyring is asked for the key that opens the saved sign-in, or stays locked.
    readonly property bool keyring_waiting: win.keyring_state === 1
    // "Ask again" pressed: the locked view stays until the keyring opens,
    // its button reading "Asking…" while the keyring is asked, so the focus
    // stays on it (the program turns the stored sign-in's check on and off
    // with the asking, a moment after the state).
    property bool keyring_asked: false
    readonly property bool keyring_asking: keyring_asked && keyring_waiting
    // The keyring has not answered in time (5): locked, and the user may go
    // on to the form without the saved sign-in.
    readonly property bool keyring_unanswered: win.keyring_state === 5
    // Gone on without it for this run (the root keeps it across sign-outs).
    readonly property bool keyring_passed: win.keyring_passed
    // The state read here, not through `keyring_asking`: a change could
    // turn this false for a moment and rebuild the button.
    readonly property bool keyring_locked: !keyring_passed
                                           && ((win.keyring_state === 2 || keyring_unanswered) && !account_check_pending
                                               || keyring_asked && (win.keyring_state === 1 || win.keyring_state === 2
                                                                    || keyring_unanswered))
    readonly property int keyring_state: win.keyring_state
    onKeyring_stateChanged: {
        if (keyring_state !== 1 && keyring_state !== 2 && keyring_state !== 5)
            keyring_asked = false
    }

    // On to the form, the keys on its first control: the card that had
    // them goes.
    function go_on_without_keyring() {
        win.keyring_passed = true
        win.focus_next_after(form, true)
    }

    function ask_keyring_again() {
        if (keyring_asking)
            return
        keyring_asked = true
        win.ask_keyring_again()
    }

    // Page geometry.
    readonly property real window_width: width
    readonly property real window_height: height
    readonly property bool narrow: window_width < 1024
    readonly property real side_margin: narrow ? 32 : window_width >= 1440 ? 64 : 48
    readonly property real column_gap: narrow ? 32 : 64
    readonly property real content_width: Math.min(window_width, 1440) - 2 * side_margin - column_gap
    readonly property real left_width: narrow ? content_width * 0.5 : content_width * 1.35 / 2.35
    readonly property real right_width: content_width - left_width
    readonly property real content_left: (window_width - Math.min(window_width, 1440)) / 2
    readonly property real top_height: window_height < 900 ? 76 : narrow ? 92 : 108
    readonly property real available_height: window_height - top_height - 32
    readonly property real form_width: Math.min(right_width - side_margin - 1, 400)
    // Gone on without the keyring: a note under the form says a sign-in
    // now lasts this run only.
    readonly property real run_only_height: keyring_passed ? run_only_note.height + 16 : 0
    readonly property real form_height: form.natural_height + run_only_height
    readonly property real form_scale: Math.min(available_height / form_height, 1)
    readonly property real hero_width: window_width >= 1440 ? left_width - 32 : left_width
    readonly property real hero_scale: Math.min(available_height / hero.natural_height, 1)
    readonly property real headline_size: narrow ? 32 : Math.min(window_width * 0.037, window_height < 900 ? 38 : 48)


    function toggle_interface_language() {
        win.ui_english = !win.ui_english
        win.change_interface_language(win.ui_english)
    }

    Rectangle {
        objectName: "page_background"
        anchors.fill: parent
        color: "#f8fafc"
    }

    // Top bar: brand row and language switch.
    Item {
        id: top_bar
        objectName: "top_bar"
        x: (page.window_width - width) / 2
        width: Math.min(page.window_width, 1600)
        height: page.top_height

        BrandLogo {
            objectName: "logo"
            x: page.narrow ? 32 : 48
            y: (page.top_height - 36) / 2
            width: 36
            height: 36
        }
        BrandText {
            objectName: "product_name"
            x: page.narrow ? 80 : 96
            width: top_bar.width - x
            height: page.top_height
            text: "Kelvra"
            font_size: 24
            letter_spacing: -0.8
            strong: true
            verticalAlignment: Text.AlignVCenter
        }
        Rectangle {
            objectName: "separator"
            x: page.narrow ? 169 : 185
            y: (page.top_height - 19.2) / 2
            width: 1
            height: 19.2
            color: "#dce3ec"
        }
        BrandText {
            objectName: "tagline"
            x: page.narrow ? 186 : 202
            width: top_bar.width - x
            height: page.top_height
            text: "LIVE TRANSLATION"
            font_size: 12
            letter_spacing: 1.5
            color: "#536174"
            verticalAlignment: Text.AlignVCenter
        }
        SignInPageButton {
            objectName: "language_button"
            width: page.english ? 108 : 103
            height: 44
            x: top_bar.width - (page.narrow ? 32 : 48) - width
            y: (page.top_height - 44) / 2
            icon: "globe"
            // Named in the language it switches to.
            text: page.english ? "简体中文" : "English"
            onClicked: page.toggle_interface_language()
        }
    }

    // Left column: headline and the demonstration card, scaled to fit.
    SignInDemo {
        id: hero
        objectName: "hero"
        win: page.win
        narrow: page.narrow
        headline_size: page.headline_size
        short_window: page.window_height < 900
        x: page.side_margin + page.content_left
        y: (page.available_height - page.hero_scale * natural_height) / 2 + page.top_height + 8
        width: page.hero_width
        transform: Scale {
            xScale: page.hero_scale
            yScale: page.hero_scale
        }
    }

    // Right column: the form, or the restoring line while the account check runs.
    Item {
        id: right_column
        objectName: "right_column"
        x: page.left_width + page.side_margin + page.content_left + page.column_gap
        y: page.top_height + 8
        width: page.right_width
        height: page.available_height

        Rectangle {
            objectName: "column_rule"
            width: 1
            height: page.available_height
            color: "#dce3ec"
        }
        Loader {
            objectName: "restoring_slot"
            active: page.account_check_pending && !page.keyring_locked
            visible: active
            x: page.side_margin + 1
            y: (page.available_height - height) / 2
            width: page.right_width - page.side_margin - 1
            sourceComponent: BrandText {
                objectName: "restoring_notice"
                width: page.right_width - page.side_margin - 1
                text: page.keyring_waiting ? page.win.keyring_message_localized
                                           : Tr.pick("正在恢复登录状态…", "Restoring your session…", page.english)
                color: "#536174"
                horizontalAlignment: Text.AlignHCenter
            }
        }

        // A locked keyring keeps the saved sign-in shut, and a new one could
        // not be kept: why, and the way to ask again, in place of the form.
        Loader {
            objectName: "keyring_locked_slot"
            active: page.keyring_locked
            visible: active
            x: page.side_margin + 1
            y: (page.available_height - height) / 2
            width: page.right_width - page.side_margin - 1
            sourceComponent: Column {
                spacing: 16
                BrandText {
                    objectName: "keyring_locked_notice"
                    width: parent.width
                    text: page.win.keyring_message_localized
                    color: "#536174"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
                SignInPageButton {
                    objectName: "keyring_ask_again_button"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: page.english ? 120 : 132
                    height: 44
                    border_width: 1
                    text: page.keyring_asking ? Tr.pick("正在请求解锁…", "Asking…", page.english)
                                              : Tr.pick("再次请求解锁", "Ask again", page.english)
                    onClicked: page.ask_keyring_again()
                }
                SignInPageButton {
                    objectName: "keyring_go_on_button"
                    visible: page.keyring_unanswered
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: page.english ? 176 : 180
                    height: 44
                    border_width: 1
                    text: Tr.pick("不使用已保存的登录", "Continue without it", page.english)
                    onClicked: page.go_on_without_keyring()
                }
            }
        }

        SignInForm {
            id: form
            objectName: "form"
            win: page.win
            // Hidden while the account check runs: neither drawn nor reachable.
            visible: !page.account_check_pending && !page.keyring_locked
            enabled: visible
            x: (page.right_width - page.side_margin - 1 - page.form_width) / 2 + page.side_margin + 1
            y: (page.available_height - page.form_scale * page.form_height) / 2
            width: page.form_width
            transform: Scale {
                xScale: page.form_scale
                yScale: page.form_scale
            }
        }
        BrandText {
            id: run_only_note
            objectName: "keyring_run_only_note"
            visible: form.visible && page.keyring_passed
            x: form.x
            y: form.y + page.form_scale * (form.natural_height + 16)
            width: page.form_width
            transform: Scale {
                xScale: page.form_scale
                yScale: page.form_scale
            }
            wrapMode: Text.Wrap
            font_size: 12
            color: "#536174"
            text: Tr.pick("仅本次运行可用：系统钥匙串没有应答，这次登录不会保存",
                          "Available for this run only: the system keyring hasn't answered, so this sign-in won't be saved",
                          page.english)
        }
    }
}
