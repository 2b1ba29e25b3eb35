import QtQuick
import QtQuick.Layouts
import Kelvra.Ui
import "sign_in_mode.js" as SignInMode

// The account card over the window: link a Google account (mode 1) or a
// phone number (2, and any other value for the texts), or sign in before
// start-up has finished (0). It keeps nothing of its own: every field is the
// window's, every button hands its action to the program by the mode read
// at the click, and the sections come and go with the mode.
Rectangle {
    id: card

    required property MainRoot win

    readonly property int mode: win.sign_in_dialog_mode
    readonly property bool google_shown: mode !== SignInMode.link_phone
    readonly property bool phone_shown: mode !== SignInMode.link_google
    readonly property bool fields_read_only: win.sms_pending || !win.sms_sign_in_available
    readonly property bool other_sign_in_waiting: win.browser_sign_in_pending || win.google_link_pending
    // The conflict sentence is matched whole, so red always goes with it.
    readonly property string conflict_sentence: "此手机号码已属于另外一个账号。请使用未注册的手机号码绑定。"
    readonly property bool conflict_shown: win.sms_message === conflict_sentence

    x: (win.width - width) / 2
    y: (win.height - height) / 2
    width: 450
    height: 620
    radius: 16
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    function title_text() {
        if (mode === SignInMode.sign_in)
            return Tr.t("欢迎使用 Kelvra", "Welcome to Kelvra")
        if (mode === SignInMode.link_google)
            return Tr.t("绑定 Google 账号", "Link Google account")
        return Tr.t("绑定手机号", "Link phone number")
    }

    function description_text() {
        if (mode === SignInMode.sign_in)
            return Tr.t("登录后进入会议翻译与会场口译", "Sign in for meeting translation and venue interpretation")
        if (mode === SignInMode.link_google)
            return Tr.t("将 Google 账号绑定到当前 Kelvra 账号，余额和记录保持不变。",
                        "Link a Google account to this Kelvra account. Your balance and history stay as they are.")
        return Tr.t("将手机号绑定到当前 Kelvra 账号，余额和记录保持不变。",
                    "Link a phone number to this Kelvra account. Your balance and history stay as they are.")
    }

    function status_text() {
        if (conflict_shown)
            return Tr.t(conflict_sentence,
                        "This phone number belongs to another account. Please link an unregistered phone number.")
        if (win.sms_message !== "")
            return win.sms_message_localized
        if (!win.sms_sign_in_available)
            return Tr.t("短信登录暂不可用", "SMS sign-in is unavailable")
        if (mode === SignInMode.link_phone)
            return Tr.t("将向该手机号发送绑定验证码", "A linking code will be sent to this phone number")
        return Tr.t("验证码短信可能产生运营商费用", "The SMS code may incur carrier charges")
    }

    function google_clicked() {
        if (win.sign_in_dialog_mode === SignInMode.link_google)
            win.link_google_account()
        else
            win.sign_in_with_browser()
    }

    function send_clicked() {
        if (win.sign_in_dialog_mode === SignInMode.link_phone)
            win.send_link_code(win.phone_country_code, win.phone_number)
        else
            win.send_sign_in_code(win.phone_country_code, win.phone_number)
    }

    function confirm_clicked() {
        if (win.sign_in_dialog_mode === SignInMode.link_phone)
            win.confirm_phone_link(win.sms_code)
        else
            win.verify_sign_in_code(win.sms_code)
    }

    // The program cancels while the card still shows the old mode; the card
    // then closes itself.
    function cancel_clicked() {
        if (win.sign_in_dialog_mode === SignInMode.sign_in)
            win.cancel_sign_in()
        else
            win.cancel_account_link()
        win.sign_in_dialog_open = false
        win.sign_in_dialog_mode = SignInMode.sign_in
    }

    // A section of the column: built while `shown`, and then `cell_height`
    // high; absent, it takes no room and no spacing.
    component Section: Loader {
        property real cell_height: item ? (item as Item).implicitHeight : 0
        Layout.fillWidth: true
        Layout.preferredHeight: cell_height
        Layout.minimumHeight: cell_height
        Layout.maximumHeight: cell_height
        visible: active
    }
    component SmallPrint: Text {
        width: 394
        font.pixelSize: 12
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        color: Theme.text_muted
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    component Rule: Item {
        height: 18
        Rectangle {
            y: 8.5
            width: parent.width
            height: 1
            color: Theme.border
        }
    }

    ColumnLayout {
        objectName: "column"
        x: 28
        y: 28
        width: 394
        height: card.height - 56
        spacing: 11

        Row {
            objectName: "brand_row"
            spacing: 10
            Layout.preferredHeight: 38
            BrandLogo {
                objectName: "logo"
                width: 38
                height: 38
            }
            Text {
                objectName: "brand_name"
                width: 346
                height: 38
                text: "Kelvra"
                font.pixelSize: 24
                font.weight: Font.Bold
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Text {
            objectName: "title"
            Layout.preferredWidth: 394
            text: card.title_text()
            textFormat: Text.PlainText
            font.pixelSize: 24
            font.weight: Font.Bold
            color: Theme.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "description"
            Layout.preferredWidth: 394
            text: card.description_text()
            textFormat: Text.PlainText
            font.pixelSize: 14
            wrapMode: Text.WordWrap
            color: Theme.text_muted
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Section {
            objectName: "google_button_section"
            active: card.google_shown
            cell_height: 42
            sourceComponent: AppButton {
                objectName: "google_button"
                variant: "primary"
                label_font_size: 14
                text: {
                    const waiting = card.mode === SignInMode.link_google ? card.win.google_link_pending : card.win.browser_sign_in_pending
                    if (waiting)
                        return Tr.t("正在等待浏览器授权…", "Waiting for browser authorization…")
                    return card.mode === SignInMode.link_google ? Tr.t("使用 Google 账号绑定", "Link with Google")
                                           : Tr.t("使用 Google 账号继续", "Continue with Google")
                }
                disabled: card.win.browser_sign_in_pending || card.win.sms_pending || card.win.google_link_pending
                          || !card.win.google_sign_in_available
                onClicked: card.google_clicked()
            }
        }
        Section {
            objectName: "note_section"
            active: card.google_shown
            sourceComponent: SmallPrint {
                objectName: "note"
                text: {
                    if (card.win.account_message !== "")
                        return card.win.account_message_localized
                    return card.mode === SignInMode.link_google
                        ? Tr.t("绑定不会退出当前账号；取消或失败不会改动账号",
                               "Linking never signs you out; cancelling or failing leaves the account unchanged")
                        : Tr.t("将在系统浏览器中安全登录；Kelvra 不获取你的 Google 密码",
                               "Sign-in opens in your system browser; Kelvra never sees your Google password")
                }
            }
        }
        Section {
            objectName: "divider_section"
            active: card.phone_shown
            cell_height: 18
            // Both rules take half of what the caption leaves, so they match.
            sourceComponent: Item {
                readonly property real rule_width: Math.max(0, (width - 16 - caption.implicitWidth) / 2)
                Rule {
                    objectName: "left_rule"
                    width: parent.rule_width
                }
                Text {
                    id: caption
                    objectName: "divider_caption"
                    x: parent.rule_width + 8
                    height: 18
                    text: card.mode === SignInMode.link_phone ? Tr.t("输入要绑定的手机号", "Phone number to link")
                                          : Tr.t("或使用手机号登录", "Or sign in with a phone number")
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Theme.text_muted
                    verticalAlignment: Text.AlignVCenter
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Rule {
                    objectName: "right_rule"
                    x: caption.x + caption.width + 8
                    width: parent.rule_width
                }
            }
        }
        Section {
            objectName: "phone_row_section"
            active: card.phone_shown
            cell_height: 38
            sourceComponent: RowLayout {
                spacing: 8
                TextField {
                    objectName: "country_code_field"
                    Layout.preferredWidth: 86
                    Layout.minimumWidth: 86
                    Layout.maximumWidth: 86
                    text: card.win.phone_country_code
                    placeholder: "+86"
                    accessible_label: Tr.t("国家或地区区号", "Country calling code")
                    read_only: card.fields_read_only
                    onEdited: value => card.win.phone_country_code = value
                }
                TextField {
                    objectName: "phone_number_field"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 160
                    text: card.win.phone_number
                    placeholder: Tr.t("手机号", "Phone number")
                    accessible_label: placeholder
                    read_only: card.fields_read_only
                    onEdited: value => card.win.phone_number = value
                }
            }
        }
        Section {
            objectName: "send_code_section"
            active: card.phone_shown
            cell_height: 38
            sourceComponent: AppButton {
                objectName: "send_code_button"
                variant: "secondary"
                label_font_size: 14
                text: card.win.send_code_label
                disabled: card.win.sms_pending || !card.win.sms_sign_in_available || card.other_sign_in_waiting
                          || card.win.sms_resend_seconds >= 1
                onClicked: card.send_clicked()
            }
        }
        Section {
            objectName: "code_field_section"
            active: card.phone_shown
            cell_height: 38
            sourceComponent: TextField {
                objectName: "code_field"
                text: card.win.sms_code
                placeholder: Tr.t("6 位验证码", "6-digit code")
                accessible_label: Tr.t("验证码", "Verification code")
                read_only: card.fields_read_only
                onEdited: value => card.win.sms_code = value
            }
        }
        Section {
            objectName: "confirm_section"
            active: card.phone_shown
            cell_height: 42
            sourceComponent: AppButton {
                objectName: "confirm_button"
                variant: "primary"
                label_font_size: 14
                text: card.mode === SignInMode.link_phone
                    ? (card.win.sms_pending ? Tr.t("正在绑定…", "Linking…") : Tr.t("确认绑定", "Confirm link"))
                    : (card.win.sms_pending ? Tr.t("正在验证…", "Verifying…") : Tr.t("登录", "Sign in"))
                disabled: card.win.sms_pending || !card.win.sms_sign_in_available || card.other_sign_in_waiting
                onClicked: card.confirm_clicked()
            }
        }
        Section {
            objectName: "status_section"
            active: card.phone_shown
            sourceComponent: SmallPrint {
                objectName: "status"
                text: card.status_text()
                color: card.conflict_shown ? Theme.danger : Theme.text_muted
            }
        }
        Item {
            objectName: "spacer"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        Section {
            objectName: "cancel_section"
            active: true
            cell_height: 36
            sourceComponent: Item {
                AppButton {
                    objectName: "cancel_button"
                    x: parent.width - 80
                    width: 80
                    height: 36
                    variant: "secondary"
                    label_font_size: 14
                    text: Tr.t("取消", "Cancel")
                    onClicked: card.cancel_clicked()
                }
            }
        }
    }
}
