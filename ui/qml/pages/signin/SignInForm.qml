import QtQuick

// The sign-in page's form: Google in the system browser, or a phone number
// and an SMS code, with the cancel row while a sign-in waits and the
// security footer. It keeps no sign-in state: it shows window members,
// edits the three fields' members and starts every action through one
// window callback. The page places and scales it.
Item {
    id: form

    required property MainRoot win

    // Mirrors of the window.
    readonly property bool english: win.ui_english
    readonly property bool google_available: win.google_sign_in_available
    readonly property bool sms_available: win.sms_sign_in_available
    readonly property bool browser_pending: win.browser_sign_in_pending
    readonly property bool sms_pending: win.sms_pending
    readonly property bool account_check_pending: win.account_check_pending
    readonly property int resend_seconds: win.sms_resend_seconds
    readonly property string account_text: win.account_message_localized
    readonly property string sms_text: win.sms_message_localized

    // The form's state.
    readonly property bool busy: browser_pending || sms_pending || account_check_pending
    readonly property bool google_enabled: google_available && !busy
    readonly property bool sms_enabled: sms_available && !busy
    readonly property bool send_enabled: sms_available && !busy && resend_seconds < 1
    readonly property string google_label: Tr.pick("使用 Google 账号继续", "Continue with Google", english)
    readonly property string send_label: resend_seconds < 1 ? Tr.pick("获取验证码", "Send code", english)
                                                            : resend_seconds + Tr.pick("秒后重发", "s to resend", english)
    readonly property real send_width: resend_seconds > 0 ? 120 : english ? 94 : 96
    readonly property string sign_in_label: sms_pending ? Tr.pick("正在验证…", "Verifying…", english) : Tr.pick("登录", "Sign in", english)
    readonly property string form_status_text: sms_text !== "" ? sms_text : account_text
    readonly property real cancel_row_height: browser_pending || sms_pending ? 44 : 0

    readonly property real note_height: browser_note.height
    // The status line keeps two lines' room while shorter, the longest
    // message the sign-in writes at the form's narrowest, so the form
    // (centred on the page) stays put when "Send code" brings one.
    readonly property real status_height: Math.max(status_line.preferred_height, 2 * status_line.line_height)
    readonly property real footer_y: note_height + 498.4 + carrier_note.height + 24 + status_height + 12
                                    + (cancel_row_height > 0 ? cancel_row_height + 8 : 0)
    readonly property real natural_height: footer_y + footer_text.height + 17

    height: natural_height


    function start_google_sign_in() {
        win.sms_message = ""
        win.sign_in_with_browser()
    }
    // "Send code" disables itself while its request runs, which takes the
    // keyboard focus away; once the request ends the focus goes where the
    // next step is: the code field when the code is on its way, the button
    // again when the request failed.
    property bool code_requested: false
    function request_sign_in_code() {
        win.account_message = ""
        code_requested = true
        win.send_sign_in_code(win.phone_country_code, win.phone_number)
    }
    function code_request_ended() {
        if (!code_requested || sms_pending)
            return
        code_requested = false
        if (resend_seconds > 0)
            code_field.input_item.forceActiveFocus()
        else if (send_enabled)
            send_button.forceActiveFocus()
    }
    // The program writes the countdown after it ends the pending state.
    onSms_pendingChanged: if (!sms_pending) Qt.callLater(code_request_ended)
    function submit_sign_in_code() {
        win.account_message = ""
        win.verify_sign_in_code(win.sms_code)
    }
    function request_cancel() {
        win.cancel_sign_in()
    }

    BrandText {
        objectName: "form_kicker"
        width: form.width
        text: "YOUR NEXT CONVERSATION"
        font_family: "monospace"
        font_size: 12
        letter_spacing: 2
        line_height: 18
        color: "#536174"
    }
    BrandText {
        objectName: "form_title"
        y: 30
        width: form.width
        text: Tr.pick("欢迎使用 Kelvra", "Welcome to Kelvra", form.english)
        font_size: 32
        strong: true
        letter_spacing: -0.8
        line_height: 44.8
    }
    BrandText {
        objectName: "form_subtitle"
        y: 82.8
        width: form.width
        text: Tr.pick("登录，开启跨语言对话。", "Sign in. Start a conversation.", form.english)
        color: "#536174"
    }
    SignInPageButton {
        objectName: "google_button"
        y: 128.4
        width: form.width
        height: 56
        google_marks: true
        spacing: 12
        text: form.google_label
        disabled: !form.google_enabled
        fill: "#ffffff"
        hover_fill: "#f8fafc"
        border_width: 1
        label_size: 16
        label_strong: true
        onClicked: form.start_google_sign_in()
    }
    LineIcon {
        y: 198.4
        width: 16
        height: 16
        name: "shield"
        color: "#536174"
    }
    BrandText {
        id: browser_note
        objectName: "browser_note"
        x: 24
        y: 196.4
        width: form.width - 24
        wrapMode: Text.Wrap
        font_size: 12
        color: "#536174"
        text: Tr.pick("将在系统浏览器中安全登录，Kelvra 不获取你的 Google 密码。",
                        "Sign in securely in your system browser. Kelvra never receives your Google password.", form.english)
    }
    Item {
        objectName: "divider"
        y: form.note_height + 212.4
        width: form.width
        height: 19.2

        readonly property real rule_width: Math.max(0, (width - 32 - divider_text.width) / 2)

        Rectangle {
            y: 9
            width: parent.rule_width
            height: 1
            color: "#dce3ec"
        }
        BrandText {
            id: divider_text
            objectName: "divider_text"
            x: parent.rule_width + 16
            height: 19.2
            font_size: 12
            color: "#536174"
            text: Tr.pick("或使用手机号", "or use your phone", form.english)
        }
        Rectangle {
            x: parent.width - parent.rule_width
            y: 9
            width: parent.rule_width
            height: 1
            color: "#dce3ec"
        }
    }
    Item {
        objectName: "phone_row"
        y: form.note_height + 247.6
        width: form.width
        height: 78.4

        BrandText {
            font_size: 14
            text: Tr.pick("手机号", "Phone number", form.english)
        }
        SignInInput {
            objectName: "country_code_field"
            y: 30.4
            width: 80
            text: form.win.phone_country_code
            label: Tr.pick("国家或地区区号", "Country calling code", form.english)
            editable: form.sms_enabled
            onEdited: value => form.win.phone_country_code = value
        }
        SignInInput {
            objectName: "phone_number_field"
            x: 88
            y: 30.4
            width: form.width - 88
            text: form.win.phone_number
            placeholder: Tr.pick("请输入手机号", "Enter phone number", form.english)
            label: Tr.pick("手机号", "Phone number", form.english)
            editable: form.sms_enabled
            onEdited: value => form.win.phone_number = value
        }
    }
    Item {
        objectName: "code_row"
        y: form.note_height + 342
        width: form.width
        height: 78.4

        BrandText {
            font_size: 14
            text: Tr.pick("验证码", "Verification code", form.english)
        }
        SignInInput {
            id: code_field
            objectName: "code_field"
            y: 30.4
            width: form.width - form.send_width - 8
            text: form.win.sms_code
            placeholder: Tr.pick("6 位验证码", "6-digit code", form.english)
            label: Tr.pick("验证码", "Verification code", form.english)
            editable: form.sms_enabled
            onEdited: value => form.win.sms_code = value
            onAccepted: form.submit_sign_in_code()
        }
        SignInPageButton {
            id: send_button
            objectName: "send_code_button"
            x: form.width - form.send_width
            y: 30.4
            width: form.send_width
            height: 48
            text: form.send_label
            disabled: !form.send_enabled
            fill: "#f8fafc"
            hover_fill: "#edf3ff"
            border_width: 1
            border_color: "#dce3ec"
            label_color: "#234e9e"
            label_strong: true
            onClicked: form.request_sign_in_code()
        }
    }
    SignInPageButton {
        objectName: "sign_in_button"
        y: form.note_height + 436.4
        width: form.width
        height: 50
        text: form.sign_in_label
        disabled: !form.sms_enabled
        fill: "#2f6feb"
        hover_fill: "#245bc4"
        label_size: 16
        label_color: "#ffffff"
        label_strong: true
        onClicked: form.submit_sign_in_code()
    }
    BrandText {
        id: carrier_note
        objectName: "carrier_note"
        y: form.note_height + 498.4
        width: form.width
        wrapMode: Text.Wrap
        font_size: 12
        color: "#536174"
        text: Tr.pick("验证码短信可能产生运营商费用", "Your carrier may charge for verification messages.", form.english)
    }
    BrandText {
        id: status_line
        objectName: "status_line"
        y: form.note_height + carrier_note.height + 510.4
        width: form.width
        height: form.status_height
        wrapMode: Text.Wrap
        font_size: 12
        text: form.form_status_text
    }
    Item {
        objectName: "cancel_row"
        y: status_line.y + form.status_height + 8
        width: form.width
        height: form.cancel_row_height
        clip: true

        SignInPageButton {
            objectName: "cancel_button"
            visible: form.cancel_row_height > 0
            width: form.width
            height: form.cancel_row_height
            text: Tr.pick("取消登录", "Cancel sign-in", form.english)
            onClicked: form.request_cancel()
        }
    }
    Item {
        objectName: "footer"
        y: form.footer_y
        width: form.width
        height: footer_text.height + 17

        Rectangle {
            width: form.width
            height: 1
            color: "#dce3ec"
        }
        LineIcon {
            y: 17
            width: 16
            height: 16
            name: "shield"
            color: "#536174"
        }
        BrandText {
            id: footer_text
            objectName: "footer_text"
            x: 24
            y: 17
            width: form.width - 24
            wrapMode: Text.Wrap
            font_size: 12
            color: "#536174"
            text: Tr.pick("安全登录 · Google 或手机验证码", "Secure sign-in · Google or phone verification", form.english)
        }
    }
}
