import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test
import "root_items.js" as RootItems

// The sign-in page on the real root: its responsive frame, the form's
// states and actions, and what assistive software is told.
TestCase {
    id: test
    name: "SignInPage"
    width: 1600
    height: 1000
    visible: true
    when: windowShown

    Component {
        id: root_component
        MainRoot {}
    }
    Component {
        id: bridge_component
        RecordingBridge {}
    }

    // A signed-out root of the given size with the page shown.
    function make(settings, width, height) {
        const win = createTemporaryObject(root_component, test, { width: width || 1280, height: height || 900 })
        win.bridge = createTemporaryObject(bridge_component, test)
        win.startup_complete = true
        win.signed_in = false
        win.ui_english = true
        win.sms_sign_in_available = true
        RootItems.assign(win, settings || {})
        // The layer's first control takes the focus once it shows; the root
        // asks for the sign-in methods then.
        tryVerify(() => RootItems.holds(findChild(win, "SignInDialog"), win.Window.activeFocusItem))
        win.bridge.clear()
        return win
    }
    function page_of(win) {
        return findChild(findChild(win, "SignInDialog").item, "sign_in_page_slot").item
    }
    function part(win, name) {
        return findChild(page_of(win), name)
    }
    function scene_x(item) {
        return item.mapToItem(null, 0, 0).x
    }

    function test_frame_across_widths_data() {
        return [
            { tag: "1023", width: 1023, logo: 32, name: 80, separator: 169, margin: 32, headline: 32, top: 92 },
            { tag: "1024", width: 1024, logo: 48, name: 96, separator: 185, margin: 48, headline: 37.888, top: 108 },
            { tag: "1439", width: 1439, logo: 48, name: 96, separator: 185, margin: 48, headline: 48, top: 108 },
            { tag: "1440", width: 1440, logo: 48, name: 96, separator: 185, margin: 64, headline: 48, top: 108 },
        ]
    }
    function test_frame_across_widths(data) {
        const win = make({}, data.width, 900)
        const page = page_of(win)
        compare(part(win, "logo").x, data.logo)
        compare(part(win, "product_name").x, data.name)
        compare(part(win, "separator").x, data.separator)
        compare(page.side_margin, data.margin)
        fuzzyCompare(page.headline_size, data.headline, 0.001)
        compare(page.top_height, data.top)
        // The hero column starts at the margin; the language switch keeps its
        // right margin (32 narrow, 48 otherwise) in the 1600-wide bar.
        compare(part(win, "hero").x, data.margin)
        const toggle = part(win, "language_button")
        compare(toggle.x + toggle.width, data.width - (data.width < 1024 ? 32 : 48))
        // The form: at most 400 wide, centred right of the rule and margin.
        const expected_form = Math.min(page.right_width - data.margin - 1, 400)
        compare(page.form_width, expected_form)
        compare(part(win, "form").x, (page.right_width - data.margin - 1 - expected_form) / 2 + data.margin + 1)
        compare(!!part(win, "demo_badge_slot").item, data.width >= 1024)
    }

    // The demo card's header buttons and step strip by width and language.
    function test_demo_header_data() {
        return [
            { tag: "narrow en", width: 1023, english: true, tab: 65, first: 8, inset: 8, strip: 13 },
            { tag: "narrow zh", width: 1023, english: false, tab: 64, first: 8, inset: 8, strip: 13 },
            { tag: "wide en", width: 1024, english: true, tab: 83, first: 16, inset: 16, strip: 25 },
            { tag: "wide zh", width: 1024, english: false, tab: 80, first: 16, inset: 16, strip: 25 },
        ]
    }
    function test_demo_header(data) {
        const win = make({ ui_english: data.english }, data.width, 900)
        const card = part(win, "demo_card")
        const meeting = part(win, "meeting_tab"), venue = part(win, "venue_tab"), pause = part(win, "pause_button")
        compare([meeting.x, meeting.y, meeting.width, meeting.height], [data.first, 6, data.tab, 44])
        compare(venue.x, data.first + data.tab + 8)
        compare([pause.x, pause.width], [card.width - 2 - 36 - data.inset, 36])
        const strip = part(win, "step_strip")
        compare([strip.x, strip.width], [data.strip, card.width - 2 * data.strip])
        compare(part(win, "language_button").width, data.english ? 108 : 103)
    }

    function test_frame_across_heights_data() {
        return [
            { tag: "899", height: 899, top: 76, body: 14, body_line: 23 },
            { tag: "900", height: 900, top: 108, body: 16, body_line: 28.8 },
        ]
    }
    function test_frame_across_heights(data) {
        const win = make({}, 1280, data.height)
        compare(page_of(win).top_height, data.top)
        const body = part(win, "hero_body")
        compare(body.font_size, data.body)
        fuzzyCompare(body.line_height, data.body_line, 0.001)
    }

    // A short window shrinks the form and the demo as a whole, never
    // grows them, and keeps both inside the space under the top bar.
    function test_short_window_scales_down() {
        const tall = page_of(make({}, 1280, 1000))
        compare(tall.form_scale, 1)
        compare(tall.hero_scale, 1)
        const win = make({}, 1280, 700)
        const page = page_of(win)
        verify(page.form_scale < 1)
        verify(page.hero_scale < 1)
        const form = part(win, "form")
        fuzzyCompare(form.y * 2 + page.form_scale * form.height, page.available_height, 0.01)
        // Starting a sign-in adds the cancel row and shrinks the form further.
        const before = page.form_height
        win.browser_sign_in_pending = true
        compare(page.form_height, before + 52)
    }

    function test_send_button_data() {
        return [
            { tag: "en", english: true, seconds: 0, label: "Send code", width: 94 },
            { tag: "zh", english: false, seconds: 0, label: "获取验证码", width: 96 },
            { tag: "counting en", english: true, seconds: 42, label: "42s to resend", width: 120 },
            { tag: "counting zh", english: false, seconds: 1, label: "1秒后重发", width: 120 },
        ]
    }
    function test_send_button(data) {
        const win = make({ ui_english: data.english, sms_resend_seconds: data.seconds })
        const page = page_of(win)
        const send = part(win, "send_code_button")
        compare(send.text, data.label)
        compare(send.width, data.width)
        compare(send.x, page.form_width - data.width)
        compare(part(win, "code_field").width, page.form_width - data.width - 8)
        compare(send.enabled, data.seconds === 0)
        // The countdown holds back only the send button.
        verify(part(win, "sign_in_button").enabled)
    }

    function test_status_line() {
        const win = make({})
        const status = part(win, "status_line")
        // One line's room is kept while empty, so a message moves nothing.
        const empty_height = status.height
        verify(empty_height > 0)
        const footer_y = part(win, "footer").y
        compare(status.font.pixelSize, 12)
        win.account_message = "登录失败"
        compare(status.height, empty_height)
        compare(part(win, "footer").y, footer_y)
        // The longest message the sign-in writes fits the room kept.
        win.account_message = "Delivery status unknown. If you received a code, enter it now; otherwise retry in 60 s."
        compare(status.height, empty_height)
        compare(part(win, "footer").y, footer_y)
        compare(status.text, win.account_message_localized)
        win.sms_message = "验证码错误"
        compare(status.text, win.sms_message_localized)
        win.sms_message = ""
        compare(status.text, win.account_message_localized)
    }

    // "Send code" by keyboard: once the code is sent the focus is in the
    // code field, so the digits typed next land there; a failed request
    // gives it back to the button.
    function test_focus_after_send_code_data() {
        return [
            { tag: "sent", resend: 60, focused: "code_field" },
            { tag: "failed", resend: 0, focused: "send_code_button" },
        ]
    }
    function test_focus_after_send_code(data) {
        const win = make({ phone_number: "13800000000" })
        const send = part(win, "send_code_button")
        send.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(win.bridge.calls, ['send_sign_in_code("+86", "13800000000")'])
        // The program's answer: pending, then the result.
        win.sms_pending = true
        verify(!send.activeFocus)
        win.sms_pending = false
        win.sms_resend_seconds = data.resend
        wait(0)
        const field = part(win, data.focused)
        verify(data.focused === "code_field" ? field.has_focus : field.activeFocus, "focus on " + win.Window.activeFocusItem)
        if (data.focused === "code_field") {
            keyClick(Qt.Key_4)
            keyClick(Qt.Key_2)
            compare(win.sms_code, "42")
        }
    }

    function test_busy_states_data() {
        return [
            { tag: "browser waiting", settings: { browser_sign_in_pending: true }, cancel: 44, label: "Sign in" },
            { tag: "SMS request", settings: { sms_pending: true }, cancel: 44, label: "Verifying…" },
            { tag: "idle", settings: {}, cancel: 0, label: "Sign in" },
        ]
    }
    function test_busy_states(data) {
        const win = make(data.settings)
        const busy = data.cancel > 0
        for (const name of ["google_button", "send_code_button", "sign_in_button"])
            compare(part(win, name).enabled, !busy, name)
        for (const name of ["country_code_field", "phone_number_field", "code_field"])
            compare(part(win, name).editable, !busy, name)
        compare(part(win, "cancel_button").visible, busy)
        compare(part(win, "cancel_row").height, data.cancel)
        compare(part(win, "sign_in_button").text, data.label)
        compare(part(win, "sign_in_button").opacity, busy ? 0.55 : 1)
        compare(part(win, "language_button").enabled, true)
    }

    function test_restoring_session() {
        const win = make({ account_check_pending: true })
        const notice = part(win, "restoring_slot").item
        verify(notice !== null)
        compare(notice.text, "Restoring your session…")
        verify(!part(win, "form").visible)
        win.account_check_pending = false
        compare(part(win, "restoring_slot").item, null)
        verify(part(win, "form").visible)
    }

    // While the keyring is asked the restoring line says so; locked, its line
    // and the way to ask again (by mouse and by keyboard) stand in for the form.
    function test_keyring_states() {
        const win = make({ account_check_pending: true, keyring_state: 1,
                           keyring_message: "正在等待系统钥匙串…" })
        // The program's texts, as the window's runtime table gives them here.
        compare(part(win, "restoring_slot").item.text, win.keyring_message_localized)
        verify(win.keyring_message_localized !== "")
        win.account_check_pending = false
        win.keyring_state = 2
        win.keyring_message = "钥匙串已锁定，已保存的登录和密钥暂时无法读取"
        verify(!part(win, "form").visible)
        compare(part(win, "keyring_locked_notice").text, win.keyring_message_localized)
        const again = part(win, "keyring_ask_again_button")
        compare(again.Accessible.name, "Ask again")
        mouseClick(again)
        again.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(win.bridge.calls, ["ask_keyring_again()", "ask_keyring_again()"])
        win.keyring_state = 0
        compare(part(win, "keyring_locked_slot").item, null)
        verify(part(win, "form").visible)
    }

    // A keyring that has not answered in time: the line, "Ask again", and
    // the way on to the form without the saved sign-in, by mouse and by
    // keyboard, in both languages, the keys then on the form's first
    // control. A plain lock offers no way on.
    function test_unanswered_keyring_data() {
        return [{ tag: "en", english: true, key: Qt.Key_Space, go_on: "Continue without it", google: true,
                  first: "google_button" },
                { tag: "zh", english: false, key: Qt.Key_Return, go_on: "不使用已保存的登录", google: false,
                  first: "country_code_field" }]
    }
    function test_unanswered_keyring(data) {
        const win = make({ ui_english: data.english, google_sign_in_available: data.google, keyring_state: 2,
                           keyring_message: "钥匙串已锁定，已保存的登录和密钥暂时无法读取" })
        verify(!part(win, "keyring_go_on_button").visible)
        win.keyring_state = 5
        win.keyring_message = "系统钥匙串没有应答，已保存的登录和密钥暂时无法读取。可以再次请求解锁，或先不使用已保存的登录"
        verify(!part(win, "form").visible)
        compare(part(win, "keyring_locked_notice").text, win.keyring_message_localized)
        const go_on = part(win, "keyring_go_on_button")
        verify(go_on.visible)
        compare(go_on.Accessible.name, data.go_on)
        mouseClick(part(win, "keyring_ask_again_button"))
        compare(win.bridge.calls, ["ask_keyring_again()"])
        go_on.forceActiveFocus(Qt.TabFocusReason)
        keyClick(data.key)
        wait(0)
        compare(part(win, "keyring_locked_slot").item, null)
        verify(part(win, "form").visible)
        verify(RootItems.holds(part(win, data.first), win.Window.activeFocusItem),
               "the keys are on " + win.Window.activeFocusItem)
        wait(0)
        verify(RootItems.holds(part(win, data.first), win.Window.activeFocusItem), "and stay there")
        // Its late answer: locked again after a new ask brings the view back.
        win.keyring_state = 1
        win.keyring_state = 2
        wait(0)
        verify(part(win, "keyring_locked_slot").item !== null)
        verify(!part(win, "form").visible)
    }

    // "Ask again" by keys keeps the keys while the keyring is asked: the
    // button stays, reads "Asking…" and takes no second press, and reads
    // "Ask again" once the keyring answers locked again.
    function test_ask_again_keeps_the_focus_data() {
        return [{ tag: "en", english: true, asking: "Asking…", again: "Ask again" },
                { tag: "zh", english: false, asking: "正在请求解锁…", again: "再次请求解锁" }]
    }
    function test_ask_again_keeps_the_focus(data) {
        const win = make({ ui_english: data.english, keyring_state: 2,
                           keyring_message: "钥匙串已锁定，已保存的登录和密钥暂时无法读取" })
        // The program asks: the keyring waits, and so does the stored sign-in.
        win.bridge.actions = { ask_keyring_again: () => {
            win.keyring_message = "正在等待钥匙串解锁…"
            win.keyring_state = 1
            win.account_check_pending = true
        } }
        const again = part(win, "keyring_ask_again_button")
        again.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        wait(0)
        verify(part(win, "keyring_ask_again_button") === again, "the button stays")
        verify(again.activeFocus)
        compare(again.text, data.asking)
        compare(part(win, "restoring_slot").item, null)
        compare(part(win, "keyring_locked_notice").text, win.keyring_message_localized)
        keyClick(Qt.Key_Space)
        compare(win.bridge.calls, ["ask_keyring_again()"])
        // Locked again, told in the program's order: the state, then the
        // stored sign-in's check off.
        win.keyring_message = "钥匙串已锁定，已保存的登录和密钥暂时无法读取"
        win.keyring_state = 2
        win.account_check_pending = false
        wait(0)
        verify(part(win, "keyring_ask_again_button") === again, "the button stays")
        verify(again.activeFocus)
        compare(again.text, data.again)
        // Unlocked: the form comes back.
        win.keyring_state = 0
        wait(0)
        verify(part(win, "form").visible)
    }

    // Each action clears the other channel's message, then calls the window.
    function test_actions() {
        const win = make({ google_sign_in_available: true })
        win.account_message = "old"
        win.sms_message = "old"
        mouseClick(part(win, "google_button"))
        compare(win.sms_message, "")
        compare(win.bridge.calls, ["sign_in_with_browser()"])
        win.bridge.clear()
        mouseClick(part(win, "send_code_button"))
        compare(win.account_message, "")
        compare(win.bridge.calls, ['send_sign_in_code("+86", "")'])
        win.bridge.clear()
        const code = part(win, "code_field")
        mouseClick(code)
        keyClick(Qt.Key_5)
        compare(win.sms_code, "5")
        keyClick(Qt.Key_Return)
        mouseClick(part(win, "sign_in_button"))
        compare(win.bridge.calls, ['verify_sign_in_code("5")', 'verify_sign_in_code("5")'])
        win.bridge.clear()
        // The switch names the other language and changes it before the
        // controller is told.
        const toggle = part(win, "language_button")
        compare(toggle.text, "简体中文")
        mouseClick(toggle)
        compare(win.ui_english, false)
        compare(win.bridge.calls, ["change_interface_language(false)"])
        compare(toggle.text, "English")
        compare(part(win, "form_title").text, "欢迎使用 Kelvra")
        // A click focuses the button first; its ring, shown once a key
        // comes, stands 7 outside.
        compare(win.Window.activeFocusItem, toggle)
        const ring = findChild(toggle, "focus_ring")
        verify(!ring.visible)
        keyClick(Qt.Key_F13)
        verify(ring.visible)
        compare([ring.x, ring.y, ring.width, ring.height], [-7, -7, toggle.width + 14, 58])
    }

    function test_cancel_row() {
        const win = make({ sms_pending: true })
        const cancel = part(win, "cancel_button")
        compare(cancel.text, "Cancel sign-in")
        mouseClick(cancel)
        compare(win.bridge.calls, ["cancel_sign_in()"])
    }

    function test_accessibility() {
        const win = make({ ui_english: false, browser_sign_in_pending: true })
        const toggle = part(win, "language_button")
        compare(A11yProbe.role(toggle), Accessible.Button)
        compare(A11yProbe.name(toggle), "English")
        win.ui_english = true
        compare(A11yProbe.name(toggle), "简体中文")
        // Sign in stays disabled while the browser waits, and a press on it
        // does nothing.
        const sign_in = part(win, "sign_in_button")
        compare(A11yProbe.name(sign_in), "Sign in")
        verify(!sign_in.enabled)
        A11yProbe.press(sign_in)
        compare(win.bridge.calls, [])
        // A press moves no focus.
        const focus_before = win.Window.activeFocusItem
        verify(A11yProbe.press(part(win, "pause_button")))
        compare(win.Window.activeFocusItem, focus_before)
        compare(win.sign_in_demo_playing, false)
        // Inputs are named by their label; a read-only one refuses a set value.
        const number = part(win, "phone_number_field").input_item
        compare(A11yProbe.role(number), Accessible.EditableText)
        compare(A11yProbe.name(number), "Phone number")
        compare(A11yProbe.states(number).readOnly, true)
        A11yProbe.set_value(number, "13800138000")
        compare(win.phone_number, "")
        compare(number.text, "")
        win.browser_sign_in_pending = false
        A11yProbe.set_value(number, "13800138000")
        compare(win.phone_number, "13800138000")
        // Logos have no name; no "Mg" probe is a node.
        for (const node of A11yProbe.nodes(page_of(win))) {
            verify(node.name !== "Mg", "a measuring text is exposed")
            if (node.role === Accessible.Graphic)
                compare(node.name, "")
        }
    }
}
