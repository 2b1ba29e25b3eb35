import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The account page's cards on the real root: heights, button widths and
// variants, the linked variants, the pending flag, the balance card's
// badge and narrowed text, colours by scheme and where a click leaves the
// keyboard focus.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "AccountCards"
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

        Pixels {
            id: pixels
        }

        function init() {
            failOnWarning(/.*/)
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.signed_in = true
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

        function card(name) {
            return findChild(page(), name).item
        }

        function scroll_to(name) {
            const row = findChild(page(), name)
            const viewport = findChild(page(), "account_page_viewport")
            viewport.contentY = Math.max(0, row.y + row.height - viewport.height)
            polish.settle(this, scene)
        }

        // One description line is 18 high (12 px text, lines 1.5 apart):
        // max(21 + 2 + 18, 30) + 24, plus the divider's pixel.
        function test_geometry_data() {
            return [
                { tag: "sign-in", signed_in: false, row: "sign_in_state_card", height: 65, width: 84,
                  variant: "primary" },
                { tag: "Google, not linked", row: "google_sign_in_method_card", height: 66, width: 96,
                  variant: "secondary" },
                { tag: "Google, linked", google: true, row: "google_sign_in_method_card", height: 66, width: 76,
                  variant: "ghost" },
                { tag: "phone, not linked", row: "phone_sign_in_method_card", height: 65, width: 96,
                  variant: "secondary" },
                { tag: "phone, linked", phone: true, row: "phone_sign_in_method_card", height: 65, width: 76,
                  variant: "ghost" },
                { tag: "balance", row: "balance_card", height: 55, width: 96, variant: "primary" },
                { tag: "service mode", row: "service_mode_card", height: 66, width: 126, variant: "ghost" },
                { tag: "API usage", row: "api_usage_card", height: 66, width: 96, variant: "ghost" },
                { tag: "account ID", user_id: "u_1", row: "account_info_card", height: 66, width: 76,
                  variant: "ghost" },
                { tag: "sign-out", row: "sign_out_card", height: 65, width: 96, variant: "danger-ghost" },
                { tag: "managed usage", usage: true, row: "managed_usage_card", width: 128, variant: "primary" }
            ]
        }
        function test_geometry(data) {
            win.signed_in = data.signed_in ?? true
            win.google_linked = data.google ?? false
            win.phone_linked = data.phone ?? false
            win.account_user_id = data.user_id ?? ""
            win.settings_page = data.usage ? 4 : 3
            const item = card(data.row)
            const button = findChild(item, "action")
            const divider = item.show_divider ? 1 : 0
            if (data.height !== undefined)
                compare(item.height, data.height)
            const description = findChild(item, "description")
            const content = description.visible ? 23 + description.implicitHeight : 21
            compare(item.height, Math.max(content, 30) + 24 + divider)
            compare(button.width, data.width)
            compare(button.height, 30)
            compare(button.x, item.width - data.width)
            compare(button.y, (item.height - divider - 30) / 2)
            compare(button.variant, data.variant)
            compare(findChild(item, "title").width, item.width - data.width - 16)
            // Linked methods offer nothing more.
            compare(button.enabled, !(data.google || data.phone))
        }

        function test_long_description_grows_the_card() {
            win.account_user_id = "u_" + "8f2c41d9 ".repeat(40)
            const item = card("account_info_card")
            const description = findChild(item, "description")
            verify(description.implicitHeight >= 36)
            compare(item.height, 23 + description.implicitHeight + 24 + 1)
        }

        function test_pending_disables_the_request_buttons_data() {
            return [{ tag: "browser sign-in", flag: "browser_sign_in_pending" },
                    { tag: "Google link", flag: "google_link_pending" },
                    { tag: "SMS", flag: "sms_pending" }]
        }
        function test_pending_disables_the_request_buttons(data) {
            win.recharge_url = "https://pay.kelvra.example/r"
            win[data.flag] = true
            const dimmed = ["google_sign_in_method_card", "phone_sign_in_method_card", "balance_card",
                            "service_mode_card", "sign_out_card"]
            for (const name of dimmed) {
                const button = findChild(card(name), "action")
                verify(!button.enabled, name)
                compare(button.opacity, 0.45, name)
            }
            for (const name of ["api_usage_card", "account_info_card"])
                verify(findChild(card(name), "action").enabled, name)
            verify(!findChild(card("recharge_link_dialog"), "open_again_button").enabled)
            verify(findChild(card("recharge_link_dialog"), "copy_link_button").enabled)
            scroll_to("balance_card")
            win.bridge.calls = []
            mouseClick(findChild(card("balance_card"), "action"))
            findChild(card("sign_out_card"), "action").accessiblePressAction()
            compare(win.bridge.calls.length, 0)
            win.signed_in = false
            verify(!findChild(card("sign_in_state_card"), "action").enabled)
            win[data.flag] = false
            verify(findChild(card("sign_in_state_card"), "action").enabled)
        }

        function test_running_translation_holds_the_service_mode() {
            win.translation_running = true
            const item = card("service_mode_card")
            compare(item.description, "翻译进行中，请停止后再切换服务方式")
            verify(!findChild(item, "action").enabled)
            win.translation_running = false
            win.venue_running = true
            verify(!findChild(item, "action").enabled)
            win.venue_running = false
            win.managed_access = false
            compare(item.title, "个人 API 模式")
            compare(item.action_text, "改用 Kelvra")
            verify(findChild(item, "action").enabled)
        }

        function test_balance_card_badge_and_text_width() {
            win.available_balance_text = "可用余额 ¥3.20"
            const item = card("balance_card")
            const k = item.width
            compare(item.height, 55)
            compare(findChild(item, "action").y, 12)
            compare(findChild(item, "title").width, k - 112)
            verify(!findChild(item, "InsufficientBalanceBadge").active)
            win.balance_insufficient = true
            const badge = findChild(item, "InsufficientBalanceBadge")
            verify(badge.active)
            compare([badge.x, badge.y, badge.width, badge.height], [k - 234, 12, 126, 21])
            compare(badge.item.text, "余额不足")
            compare(findChild(item, "title").width, k - 250)
            win.balance_detail_text = "赠送 ¥1.00 · 充值 ¥2.20"
            compare(item.height, 66)
            compare(findChild(item, "description").width, k - 250)
            Lang.select_language("en")
            compare(badge.item.text, "Insufficient balance")
            compare(findChild(item, "action").text, "Top up")
        }

        // Somewhere in the glyphs of a text, its colour is drawn at full cover.
        function has_pixel(image, rect, colour) {
            for (let y = Math.floor(rect.y); y < rect.y + rect.height; ++y)
                for (let x = Math.floor(rect.x); x < rect.x + rect.width; ++x)
                    if (Qt.colorEqual(image.pixel(x, y), colour))
                        return true
            return false
        }

        function test_danger_colours_data() {
            return [{ tag: "light", dark: false, colour: "#dc2626" }, { tag: "dark", dark: true, colour: "#f06363" }]
        }
        function test_danger_colours(data) {
            Theme.dark = data.dark
            win.balance_insufficient = true
            scroll_to("sign_out_card")
            const image = grabImage(scene)
            const label = findChild(findChild(card("sign_out_card"), "action"), "label")
            verify(has_pixel(image, label.mapToItem(scene, 0, 0, label.width, label.height), data.colour))
            // The balance card is still in view above the sign-out card.
            const badge = findChild(card("balance_card"), "InsufficientBalanceBadge")
            const box = badge.mapToItem(scene, 0, 0, badge.width, badge.height)
            const viewport = findChild(page(), "account_page_viewport")
            if (box.y >= viewport.mapToItem(scene, 0, 0).y)
                verify(has_pixel(image, box, data.colour))
        }

        function test_click_focus_data() {
            return [
                { tag: "sign-in method cards do not keep it", row: "phone_sign_in_method_card", focus: false },
                { tag: "balance card does not keep it", row: "balance_card", focus: false },
                { tag: "service mode card keeps it", row: "service_mode_card", focus: true },
                { tag: "account card keeps it", row: "account_info_card", focus: true }
            ]
        }
        function test_click_focus(data) {
            scroll_to(data.row)
            const button = findChild(card(data.row), "action")
            mouseClick(button)
            compare(button.activeFocus, data.focus)
        }

        function test_texts_follow_the_language() {
            win.managed_access = false
            Lang.select_language("en")
            compare(card("google_sign_in_method_card").title, "Google account")
            compare(card("phone_sign_in_method_card").description,
                    "Link a phone number that is not registered yet. Your balance stays the same.")
            compare(card("service_mode_card").action_text, "Use Kelvra")
            compare(card("services_and_keys_card").action_text, "Configure")
            compare(card("account_info_card").action_text, "Copy")
            compare(card("sign_out_card").description,
                    "Signs out on this device only. Your balance and the history on this computer are kept.")
            const header = card("account_header")
            win.signed_in = false
            compare(findChild(header, "account_name_line").text, "Not signed in")
            compare(findChild(header, "account_detail_line").text, "Sign in with Google or a phone number.")
        }

        function test_header_height_follows_the_summary() {
            const header = card("account_header")
            win.account_name = "Lin Wei"
            win.sign_in_methods_text = ""
            compare(header.height, 80)
            compare(findChild(header, "account_name_line").text, "Lin Wei")
            win.sign_in_methods_text = "Google · 手机号 138****8000 ".repeat(20)
            const detail = findChild(header, "account_detail_line")
            verify(detail.implicitHeight > 24)
            compare(header.height, 56 + detail.implicitHeight)
            compare(detail.width, header.width - 90)
        }
    }
}
