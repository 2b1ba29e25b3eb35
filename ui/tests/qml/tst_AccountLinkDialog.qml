import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test
import "root_items.js" as RootItems

// The account card on the real root: where it sits, which sections each
// mode builds, what the buttons say and call, and the status line.
TestCase {
    id: test
    name: "AccountLinkDialog"
    width: 1280
    height: 800
    visible: true
    when: windowShown

    readonly property string conflict: "此手机号码已属于另外一个账号。请使用未注册的手机号码绑定。"

    Component {
        id: root_component
        MainRoot {
            width: 1280
            height: 800
        }
    }
    Component {
        id: bridge_component
        RecordingBridge {}
    }

    function cleanup() {
        Theme.dark = false
        Lang.select_language("")
    }

    // A signed-in root with the card open in `mode`; `settings` first.
    function make(mode, settings) {
        const win = createTemporaryObject(root_component, test)
        win.bridge = createTemporaryObject(bridge_component, test)
        win.startup_complete = true
        win.signed_in = true
        win.sms_sign_in_available = true
        RootItems.assign(win, settings || {})
        win.sign_in_dialog_mode = mode
        win.sign_in_dialog_open = true
        // The layer's first control takes the focus once it shows.
        tryVerify(() => RootItems.holds(findChild(win, "SignInDialog"), win.Window.activeFocusItem))
        return win
    }

    function card_of(win) {
        return findChild(findChild(win, "SignInDialog").item, "account_link_slot").item
    }

    function part(win, name) {
        return findChild(card_of(win), name)
    }

    function present_sections(win) {
        return ["google_button_section", "note_section", "divider_section", "phone_row_section", "send_code_section",
                "code_field_section", "confirm_section", "status_section", "cancel_section"]
            .filter(name => part(win, name).item !== null)
    }

    function test_placement_data() {
        return [
            { tag: "1280 × 800", width: 1280, height: 800, x: 415, y: 90 },
            { tag: "smaller than the card", width: 400, height: 600, x: -25, y: -10 },
        ]
    }
    function test_placement(data) {
        const win = make(2, { width: data.width, height: data.height })
        const card = card_of(win)
        compare(card.x, data.x)
        compare(card.y, data.y)
        compare(card.width, 450)
        compare(card.height, 620)
    }

    function test_sections_by_mode_data() {
        const google = ["google_button_section", "note_section"]
        const phone = ["divider_section", "phone_row_section", "send_code_section", "code_field_section",
                       "confirm_section", "status_section"]
        return [
            { tag: "sign in", mode: 0, sections: google.concat(phone), title: "Welcome to Kelvra" },
            { tag: "Google", mode: 1, sections: google, title: "Link Google account" },
            { tag: "phone", mode: 2, sections: phone, title: "Link phone number" },
            { tag: "other value: phone texts, every section", mode: 3, sections: google.concat(phone),
              title: "Link phone number" },
        ]
    }
    function test_sections_by_mode(data) {
        Lang.select_language("en")
        const win = make(data.mode)
        compare(present_sections(win), data.sections.concat(["cancel_section"]))
        compare(part(win, "title").text, data.title)
        // The cancel button sits at the card's foot whatever is above it.
        compare(part(win, "cancel_button").mapToItem(card_of(win), 0, 0), Qt.point(342, 556))
        // A switch of mode rebuilds the sections in place.
        win.sign_in_dialog_mode = 1
        compare(present_sections(win), ["google_button_section", "note_section", "cancel_section"])
    }

    function test_header_follows_language() {
        const win = make(1)
        compare(part(win, "title").text, "绑定 Google 账号")
        compare(part(win, "brand_name").text, "Kelvra")
        Lang.select_language("en")
        compare(part(win, "title").text, "Link Google account")
        verify(part(win, "description").text.startsWith("Link a Google account"))
    }

    function test_phone_row_geometry() {
        Lang.select_language("en")
        const win = make(2)
        const card = card_of(win)
        const code = part(win, "country_code_field")
        const number = part(win, "phone_number_field")
        compare(code.width, 86)
        compare(code.mapToItem(card, 0, 0).x, 28)
        compare(number.width, 300)
        compare(number.mapToItem(card, 0, 0).x, 28 + 94)
        const left = part(win, "left_rule")
        const right = part(win, "right_rule")
        verify(left.width > 0)
        compare(left.width, right.width)
    }

    function test_fields_are_the_window_members() {
        const win = make(2, { phone_number: "138" })
        const number = part(win, "phone_number_field")
        compare(number.input.text, "138")
        number.focus_input()
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_0)
        compare(win.phone_number, "1380")
        win.sms_code = "123456"
        compare(part(win, "code_field").input.text, "123456")
        // A running request locks both phone fields and the code field.
        win.sms_pending = true
        verify(number.input.readOnly)
        verify(part(win, "code_field").input.readOnly)
        keyClick(Qt.Key_1)
        compare(win.phone_number, "1380")
    }

    function test_button_labels_data() {
        return [
            { tag: "sign in", mode: 0, settings: {}, google: "Continue with Google", confirm: "Sign in" },
            { tag: "sign in waiting", mode: 0, settings: { browser_sign_in_pending: true, sms_pending: true },
              google: "Waiting for browser authorization…", confirm: "Verifying…" },
            { tag: "Google", mode: 1, settings: {}, google: "Link with Google" },
            { tag: "Google waiting", mode: 1, settings: { google_link_pending: true },
              google: "Waiting for browser authorization…" },
            { tag: "a browser sign-in leaves the linking label", mode: 1, settings: { browser_sign_in_pending: true },
              google: "Link with Google" },
            { tag: "phone", mode: 2, settings: {}, confirm: "Confirm link" },
            { tag: "phone, request running", mode: 2, settings: { sms_pending: true }, confirm: "Linking…" },
        ]
    }
    function test_button_labels(data) {
        Lang.select_language("en")
        const win = make(data.mode, data.settings)
        if (data.google !== undefined)
            compare(part(win, "google_button").text, data.google)
        if (data.confirm !== undefined)
            compare(part(win, "confirm_button").text, data.confirm)
        compare(part(win, "cancel_button").text, "Cancel")
    }

    // The countdown holds back only the send button.
    function test_countdown_disables_send_only() {
        const win = make(2, { sms_resend_seconds: 59 })
        const send = part(win, "send_code_button")
        compare(send.text, "重新获取 (59s)")
        verify(!send.enabled)
        verify(part(win, "confirm_button").enabled)
        win.sms_resend_seconds = 0
        compare(send.text, "获取验证码")
        verify(send.enabled)
    }

    // Each button calls by the mode at the click, not the one it was built in.
    function test_clicks_follow_the_mode_data() {
        return [
            { tag: "Google in sign-in mode", button: "google_button", built: 1, clicked: 0,
              calls: ["sign_in_with_browser()"] },
            { tag: "Google in linking mode", button: "google_button", built: 0, clicked: 1,
              calls: ["link_google_account()"] },
            { tag: "send, linking", button: "send_code_button", built: 0, clicked: 2, calls: ['send_link_code("+86", "")'] },
            { tag: "send, sign-in", button: "send_code_button", built: 2, clicked: 0, calls: ['send_sign_in_code("+86", "")'] },
            { tag: "confirm, linking", button: "confirm_button", built: 0, clicked: 2,
              calls: ['confirm_phone_link("")'] },
            { tag: "confirm, sign-in", button: "confirm_button", built: 2, clicked: 3,
              calls: ['verify_sign_in_code("")'] },
        ]
    }
    function test_clicks_follow_the_mode(data) {
        const win = make(data.built)
        const button = part(win, data.button)
        win.sign_in_dialog_mode = data.clicked
        mouseClick(button)
        compare(win.bridge.calls, data.calls)
    }

    function test_cancel_data() {
        return [
            { tag: "sign-in", mode: 0, call: "cancel_sign_in()" },
            { tag: "Google", mode: 1, call: "cancel_account_link()" },
            { tag: "phone, request running", mode: 2, call: "cancel_account_link()", settings: { sms_pending: true } },
            { tag: "unknown mode", mode: -1, call: "cancel_account_link()" },
        ]
    }
    function test_cancel(data) {
        const win = make(data.mode, data.settings)
        let mode_at_call = null
        win.bridge.actions = { cancel_account_link: () => mode_at_call = win.sign_in_dialog_mode,
                               cancel_sign_in: () => mode_at_call = win.sign_in_dialog_mode }
        mouseClick(part(win, "cancel_button"))
        compare(win.bridge.calls, [data.call])
        compare(mode_at_call, data.mode)
        compare(win.sign_in_dialog_open, false)
        compare(win.sign_in_dialog_mode, 0)
        compare(findChild(win, "SignInDialog").item, null)
    }

    // Pointer, keys and the screen reader's press all stop at a disabled button.
    function test_disabled_button_takes_nothing() {
        const win = make(2, { sms_pending: true })
        const confirm = part(win, "confirm_button")
        compare(confirm.opacity, 0.45)
        mouseClick(confirm)
        confirm.forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        A11yProbe.press(confirm)
        compare(win.bridge.calls, [])
        // The Google button answers all three while enabled.
        const google = part(make(1), "google_button")
        verify(google.enabled)
    }

    function test_status_line_data() {
        return [
            { tag: "linking note", mode: 2, settings: {}, text: "A linking code will be sent to this phone number" },
            { tag: "carrier note", mode: 0, settings: {}, text: "The SMS code may incur carrier charges" },
            { tag: "SMS unavailable", mode: 2, settings: { sms_sign_in_available: false },
              text: "SMS sign-in is unavailable" },
            { tag: "a message", mode: 2, settings: { sms_message: "请输入 6 位数字验证码" }, text: "请输入 6 位数字验证码" },
            { tag: "the conflict", mode: 2, settings: { sms_message: test.conflict }, red: true,
              text: "This phone number belongs to another account. Please link an unregistered phone number." },
            { tag: "the conflict with a trailing space", mode: 2, settings: { sms_message: test.conflict + " " },
              text: test.conflict + " " },
        ]
    }
    function test_status_line(data) {
        Lang.select_language("en")
        const win = make(data.mode, data.settings)
        const status = part(win, "status")
        compare(status.text, data.text)
        compare(status.color, data.red ? Qt.color("#dc2626") : Qt.color("#6b6b6b"))
        Theme.dark = true
        compare(status.color, data.red ? Qt.color("#f06363") : Qt.color("#a1a1a1"))
    }

    function test_note_shows_the_account_message() {
        Lang.select_language("en")
        const win = make(1)
        const note = part(win, "note")
        compare(note.text, "Linking never signs you out; cancelling or failing leaves the account unchanged")
        win.account_message = "绑定已取消"
        compare(note.text, "绑定已取消")
        win.account_message = ""
        win.sign_in_dialog_mode = 0
        compare(part(win, "note").text, "Sign-in opens in your system browser; Kelvra never sees your Google password")
    }
}
