import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The account page in the settings window on the real root: which rows
// exist by sign-in state, view and service mode, the rows shown in both
// views, the overlay scroll bar and the narrowing it brings, and where
// each request of the page lands.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "AccountSettingsPage"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        readonly property var row_names: ["account_header", "keyring_locked_card", "keyring_key_file_card", "keyring_note", "sign_in_state_card", "sign_in_methods_heading",
            "google_sign_in_method_card", "phone_sign_in_method_card", "balance_heading", "balance_card",
            "service_mode_heading", "service_mode_card", "api_usage_card", "services_and_keys_card",
            "account_info_heading", "account_info_card", "sign_out_card", "personal_usage_heading", "usage_note",
            "usage_spacer", "api_usage_empty_state", "api_usage_record_list", "usage_footnote",
            "managed_usage_heading", "managed_usage_card", "recharge_link_dialog", "account_message_line"]

        function init() {
            failOnWarning(/.*/)
            scene.height = 700
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.settings_page = 3
            win.settings_open = true
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function page() {
            polish.settle(this, scene)
            const shell = findChild(win, "SettingsWindow").item
            return findChild(shell, "account_page_slot").item
        }

        function present_rows() {
            const account_page = page()
            return row_names.filter(name => findChild(account_page, name).active)
        }

        function test_rows_data() {
            const usage = ["personal_usage_heading", "usage_note", "usage_spacer", "api_usage_empty_state",
                           "api_usage_record_list", "usage_footnote", "managed_usage_heading", "managed_usage_card"]
            const signed_in_account = ["account_header", "sign_in_methods_heading", "google_sign_in_method_card",
                "phone_sign_in_method_card", "balance_heading", "balance_card", "service_mode_heading",
                "service_mode_card", "api_usage_card", "account_info_heading", "account_info_card", "sign_out_card"]
            return [
                { tag: "signed out, account", signed_in: false, page: 3, managed: true,
                  rows: ["account_header", "sign_in_state_card"] },
                { tag: "signed out, usage", signed_in: false, page: 4, managed: true,
                  rows: ["sign_in_state_card"].concat(usage) },
                { tag: "signed in, account, managed", signed_in: true, page: 3, managed: true,
                  rows: signed_in_account },
                { tag: "signed in, account, own keys", signed_in: true, page: 3, managed: false,
                  rows: signed_in_account.slice(0, 9).concat(["services_and_keys_card"],
                                                              signed_in_account.slice(9)) },
                { tag: "signed in, usage", signed_in: true, page: 4, managed: false, rows: usage }
            ]
        }
        function test_rows(data) {
            win.signed_in = data.signed_in
            win.managed_access = data.managed
            win.settings_page = data.page
            compare(present_rows(), data.rows)
        }

        function test_rows_stack_without_gaps() {
            win.signed_in = true
            const account_page = page()
            let bottom = 0
            for (const name of present_rows()) {
                const row = findChild(account_page, name)
                compare(row.y, bottom, name)
                compare(row.x, 28, name)
                compare(row.width, account_page.content_width - 56, name)
                bottom += row.height
            }
            compare(account_page.column_height, bottom + 24)
            // Signing out empties the signed-in rows and leaves no space behind.
            win.signed_in = false
            compare(findChild(page(), "sign_in_state_card").y, findChild(page(), "account_header").height)
        }

        function test_recharge_and_message_rows_in_both_views_data() {
            return [{ tag: "account view", page: 3 }, { tag: "usage view", page: 4 }]
        }
        function test_recharge_and_message_rows_in_both_views(data) {
            win.settings_page = data.page
            verify(!findChild(page(), "recharge_link_dialog").active)
            verify(!findChild(page(), "account_message_line").active)
            win.recharge_url = "h"
            win.account_message = "正在打开充值页面…"
            const rows = present_rows()
            compare(rows.slice(-2), ["recharge_link_dialog", "account_message_line"])
            compare(findChild(page(), "account_message_line").item.text, "正在打开充值页面…")
            win.recharge_url = ""
            win.account_message = ""
            verify(!findChild(page(), "recharge_link_dialog").active)
            verify(!findChild(page(), "account_message_line").active)
        }

        function test_overlay_bar_and_narrowing_data() {
            return [
                { tag: "overflowing, Windows", windows: true, signed_in: true, bar: true },
                { tag: "fitting, Windows", windows: true, signed_in: false, bar: false },
                { tag: "overflowing elsewhere", windows: false, signed_in: true, bar: false }
            ]
        }
        function test_overlay_bar_and_narrowing(data) {
            win.is_windows = data.windows
            win.signed_in = false
            const account_page = page()
            win.signed_in = data.signed_in
            polish.settle(this, scene)
            compare(account_page.scroll_bar_shown, data.signed_in)
            const bar = findChild(account_page, "account_page_scroll_bar")
            compare(bar.active, data.bar)
            compare(account_page.content_width, account_page.width - (data.bar ? 15 : 0))
            if (data.bar) {
                compare(bar.x, account_page.width - 15)
                compare(bar.height, account_page.height)
                compare(bar.item.maximum, account_page.column_height - account_page.height)
                // The bar scrolls the column and follows it back.
                bar.item.scroll_to(-40)
                compare(findChild(account_page, "account_page_viewport").contentY, 40)
                findChild(account_page, "account_page_viewport").contentY = 10
                compare(bar.item.value, -10)
            }
            // Shrinking the content under the page height takes the bar and the narrowing away.
            win.signed_in = false
            polish.settle(this, scene)
            compare(bar.active, false)
            compare(account_page.content_width, account_page.width)
        }

        function test_overflowing_from_the_start_narrows_at_once() {
            win.is_windows = true
            win.settings_open = false
            win.signed_in = true
            win.settings_open = true
            const account_page = page()
            verify(findChild(account_page, "account_page_scroll_bar").active)
            compare(account_page.content_width, account_page.width - 15)
            const card = findChild(account_page, "balance_card")
            compare(card.x + card.width, account_page.width - 15 - 28)
        }

        function test_reports_its_column_height() {
            win.signed_in = true
            const account_page = page()
            compare(account_page.reported_height, account_page.column_height)
            scene.width = 800
            polish.settle(this, scene)
            compare(account_page.reported_height, account_page.column_height)
        }

        function test_slot_heights() {
            win.signed_in = true
            let account_page = page()
            for (const name of ["sign_in_methods_heading", "balance_heading", "service_mode_heading",
                                "account_info_heading"])
                compare(findChild(account_page, name).height, 48, name)
            // The header is at least 80 and grows with its text.
            const header = findChild(account_page, "account_header")
            compare(header.height, 80)
            win.sign_in_methods_text = "Google · " + "a@example.com ".repeat(40)
            polish.settle(this, scene)
            const detail = findChild(header.item, "account_detail_line")
            verify(detail.implicitHeight > 24)
            compare(header.height, 56 + detail.implicitHeight)
            // The usage view without a list model: the empty state.
            win.latest_records = null
            win.settings_page = 4
            account_page = page()
            compare(findChild(account_page, "personal_usage_heading").height, 32)
            compare(findChild(account_page, "usage_spacer").height, 16)
            compare(findChild(account_page, "api_usage_empty_state").height, 108)
            compare(findChild(account_page, "api_usage_record_list").height, 0)
            compare(findChild(account_page, "managed_usage_heading").height, 48)
            win.recharge_url = "https://pay.kelvra.example/r"
            polish.settle(this, scene)
            const recharge = findChild(account_page, "recharge_link_dialog")
            compare(recharge.height, 16 + findChild(recharge.item, "recharge_notice").implicitHeight + 6 + 38 + 6 + 30)
        }

        function click_action(row_name) {
            const row = findChild(page(), row_name)
            const viewport = findChild(page(), "account_page_viewport")
            viewport.contentY = Math.max(0, row.y + row.height - viewport.height)
            mouseClick(findChild(row.item, "action"))
        }

        // The keyring's line in the account view: locked with the way to ask
        // again, or a note while it is asked and where the key file is.
        function test_keyring_rows_data() {
            return [
                { tag: "nothing to say", state: 0, rows: ["account_header", "sign_in_state_card"] },
                { tag: "waiting", state: 1, rows: ["account_header", "keyring_note", "sign_in_state_card"] },
                { tag: "locked", state: 2, rows: ["account_header", "keyring_locked_card", "sign_in_state_card"] },
                { tag: "unanswered", state: 5, rows: ["account_header", "keyring_locked_card", "sign_in_state_card"] },
                { tag: "key file", state: 3, rows: ["account_header", "keyring_note", "sign_in_state_card"] },
                { tag: "key file, a keyring could hold it", state: 4,
                  rows: ["account_header", "keyring_key_file_card", "sign_in_state_card"] },
                { tag: "usage view", state: 2, page: 4, rows: ["sign_in_state_card"] }
            ]
        }
        function test_keyring_rows(data) {
            win.settings_page = data.page ?? 3
            win.keyring_state = data.state
            win.keyring_message = "钥匙串"
            const rows = present_rows()
            compare(rows.filter(name => data.rows.includes(name) || name.startsWith("keyring")), data.rows)
        }
        // The keep button's label keeps clear of the button's border in
        // both languages, and the button keeps its width while it asks.
        function test_keep_in_keyring_button_fits_its_label_data() {
            return [{ tag: "en", language: "en", label: "Keep the key in the system keyring" },
                    { tag: "zh", language: "zh", label: "将密钥保存到系统钥匙串" }]
        }
        function test_keep_in_keyring_button_fits_its_label(data) {
            Lang.select_language(data.language)
            win.keyring_state = 4
            win.keyring_message = "系统钥匙串没有默认钥匙串，用户密钥保存在本机文件 /home/user/.local/share/kelvra-keys/user.key"
            const button = findChild(findChild(page(), "keyring_key_file_card").item, "action")
            const label = findChild(button, "label")
            compare(label.text, data.label)
            verify(button.width - label.implicitWidth >= 2 * 12, button.width + " for " + label.implicitWidth)
            const width = button.width
            page().keyring_asked_by = "keep"
            win.keyring_state = 1
            polish.settle(this, scene)
            const asking = findChild(findChild(page(), "keyring_key_file_card").item, "action")
            verify(findChild(asking, "label").text !== data.label)
            compare(asking.width, width)
        }

        function test_keyring_ask_again() {
            win.keyring_state = 2
            win.keyring_message = "钥匙串已锁定，已保存的登录和密钥暂时无法读取"
            page()
            win.bridge.calls = []
            click_action("keyring_locked_card")
            compare(win.bridge.calls.map(call => call.name), ["ask_keyring_again"])
            // Kept in the file: the keyring is asked for a new default keyring.
            win.keyring_state = 4
            win.keyring_message = "系统钥匙串没有默认钥匙串，用户密钥保存在本机文件 /home/user/.local/share/kelvra-keys/user.key"
            win.bridge.calls = []
            click_action("keyring_key_file_card")
            compare(win.bridge.calls.map(call => call.name), ["ask_keyring_again"])
        }

        // By keys: while the keyring is asked the card stays in place of the
        // note, its button reading "Asking…" and keeping the keys, and it
        // reads "Ask again" once the keyring answers locked again.
        function test_keyring_ask_again_keeps_the_focus_data() {
            return [{ tag: "en", english: true, asking: "Asking…", again: "Ask again" },
                    { tag: "zh", english: false, asking: "正在请求解锁…", again: "再次请求解锁" }]
        }
        function test_keyring_ask_again_keeps_the_focus(data) {
            if (data.english)
                Lang.select_language("en")
            win.keyring_state = 2
            win.keyring_message = "钥匙串已锁定，已保存的登录和密钥暂时无法读取"
            win.bridge.on_invoke = name => {
                if (name === "ask_keyring_again") {
                    win.keyring_message = "正在等待钥匙串解锁…"
                    win.keyring_state = 1
                }
            }
            const card = findChild(page(), "keyring_locked_card").item
            const action = findChild(card, "action")
            action.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            polish.settle(this, scene)
            verify(findChild(page(), "keyring_locked_card").item === card, "the card stays")
            verify(action.activeFocus)
            compare(action.text, data.asking)
            verify(!present_rows().includes("keyring_note"))
            keyClick(Qt.Key_Space)
            compare(win.bridge.calls_of("ask_keyring_again").length, 1)
            win.keyring_message = "钥匙串已锁定，已保存的登录和密钥暂时无法读取"
            win.keyring_state = 2
            polish.settle(this, scene)
            verify(action.activeFocus)
            compare(action.text, data.again)
        }

        function test_requests_data() {
            return [
                { tag: "sign in", signed_in: false, row: "sign_in_state_card", calls: ["prepare_sign_in"],
                  writes: { sign_in_dialog_open: true, sign_in_dialog_mode: 0 } },
                { tag: "link Google", row: "google_sign_in_method_card", calls: ["link_google_account"] },
                { tag: "link phone", row: "phone_sign_in_method_card", calls: ["open_phone_link"] },
                { tag: "top up", row: "balance_card", calls: ["open_recharge", "sync_account"] },
                { tag: "service mode", row: "service_mode_card", calls: ["change_billing_mode"], args: [false] },
                { tag: "view usage", row: "api_usage_card", calls: ["sync_account"],
                  writes: { settings_page: 4, settings_open: true } },
                { tag: "configure", managed: false, row: "services_and_keys_card", calls: [],
                  writes: { settings_page: 0 } },
                // The id as it came, not the safe form the card shows.
                { tag: "copy ID", row: "account_info_card", calls: ["copy_to_clipboard"], args: ["u_8f2c\u200d41d9"] },
                { tag: "sign out", row: "sign_out_card", calls: ["request_sign_out"] },
                { tag: "usage page", page: 4, row: "managed_usage_card", calls: ["open_usage_page"] }
            ]
        }
        function test_requests(data) {
            win.signed_in = data.signed_in ?? true
            win.managed_access = data.managed ?? true
            win.account_user_id = "u_8f2c\\u{200d}41d9"
            win.account_user_id_copy = "u_8f2c\u200d41d9"
            win.settings_page = data.page ?? 3
            page()
            win.bridge.calls = []
            win.sign_in_dialog_mode = 2
            click_action(data.row)
            const calls = win.bridge.calls
            compare(calls.map(call => call.name), data.calls)
            if (data.args)
                compare(calls[0].args, data.args)
            for (const name in data.writes ?? {})
                compare(win[name], data.writes[name], name)
        }

        function test_recharge_link_requests() {
            win.recharge_url = "https://pay.kelvra.example/r?o=1"
            const dialog = findChild(page(), "recharge_link_dialog").item
            win.bridge.calls = []
            mouseClick(findChild(dialog, "copy_link_button"))
            mouseClick(findChild(dialog, "open_again_button"))
            compare(win.bridge.calls.map(call => [call.name, call.args]),
                    [["copy_to_clipboard", ["https://pay.kelvra.example/r?o=1"]], ["reopen_recharge_page", []]])
            compare(findChild(dialog, "recharge_link_field").text, "https://pay.kelvra.example/r?o=1")
            verify(findChild(dialog, "recharge_link_field").read_only)
        }

        function test_headings_follow_the_language() {
            win.signed_in = true
            const heading = findChild(page(), "sign_in_methods_heading").item
            compare(findChild(heading, "caption").text, "登录方式")
            Lang.select_language("en")
            compare(findChild(heading, "caption").text, "Sign-in methods")
            compare(findChild(findChild(page(), "balance_heading").item, "caption").text, "Balance")
        }
    }
}
