import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The two header buttons of the settings panel on the real root: where
// they sit and how wide they are, when the account refresh is off and what
// that takes away, the texts, what each press asks of the program, and
// the quiet look in both schemes.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "SettingsHeaderButtons"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        Polish {
            id: polish
        }

        property var win: null

        function init() {
            failOnWarning(/.*/)
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.signed_in = true
            win.settings_page = 3
            win.settings_open = true
            wait(0)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function part(name) {
            const shell = findChild(win, "SettingsWindow").item
            polish.settle(this, shell)
            return findChild(shell, name)
        }

        function account_button() {
            return part("settings_refresh_slot").item
        }

        function devices_button() {
            win.settings_page = 1
            return findChild(part("refresh_devices_slot").item, "refresh_devices_button")
        }

        function english(on) {
            win.ui_english = on
            Lang.select_language(on ? "en" : "")
        }

        function test_place_and_width_data() {
            return [
                { tag: "account zh", page: 3, english: false, width: 100, height: 30, text: "刷新", fits: true },
                { tag: "account en", page: 3, english: true, width: 148, height: 30, text: "Refresh", fits: true },
                { tag: "usage en", page: 4, english: true, width: 148, height: 30, text: "Refresh", fits: true },
                { tag: "beyond the pages", page: 5, english: false, width: 100, height: 30, text: "刷新", fits: true },
                { tag: "devices zh", page: 1, english: false, width: 100, height: 30, text: "刷新设备" },
                { tag: "devices en", page: 1, english: true, width: 144, height: 30, text: "Refresh devices" }
            ]
        }
        function test_place_and_width(data) {
            english(data.english)
            win.settings_page = data.page
            const row = part("header_row")
            const slot = part(data.page === 1 ? "refresh_devices_slot" : "settings_refresh_slot")
            const button = data.page === 1 ? findChild(slot.item, "refresh_devices_button") : slot.item
            compare(button.text, data.text)
            compare(A11yProbe.name(button), data.text)
            // The set width, or more where this font's label needs it.
            const label = findChild(button, "text_part")
            const natural = label.item.implicitWidth
            const width = Math.max(data.width, Math.ceil(natural + 50))
            if (data.fits)
                compare(width, data.width)
            compare(slot.width, width)
            compare(slot.x, row.width - width)
            compare(slot.y, 0)
            compare(slot.height, data.height)
            // The title keeps the rest, 12 before the button.
            compare(part("title").width, row.width - 12 - width)
            compare([button.y, button.width, button.height], [0, width, 30])
            // The icon and the whole measured label are centred as one.
            compare(label.width, natural)
            const icon_box = findChild(findChild(button, "icon_label_slot").item, "icon_box")
            compare(icon_box.x, (width - 26 - natural) / 2)
            compare(label.x - icon_box.x, 26)
        }

        function test_width_follows_the_language_at_once() {
            const button = account_button()
            const narrow = button.width
            english(true)
            verify(button.width >= 148)
            verify(button.width > narrow)
        }

        function test_account_refresh_is_off_while_data() {
            return [
                { tag: "signed out", values: { signed_in: false } },
                { tag: "browser sign-in", values: { browser_sign_in_pending: true } },
                { tag: "Google link", values: { google_link_pending: true } },
                { tag: "SMS", values: { sms_pending: true } }
            ]
        }
        function test_account_refresh_is_off_while(data) {
            const button = account_button()
            // Focused while on, then switched off under the focus.
            part("nav_entry_4").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(button.activeFocus, "on: Tab reaches it")
            for (const name in data.values)
                win[name] = data.values[name]
            verify(!button.enabled)
            compare(button.opacity, 0.45)
            const calls = win.bridge.calls.length
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            mouseMove(button, 50, 15)
            compare(button.fill_color, "#00000000")
            mouseClick(button, 50, 15)
            // Qt 6.4 names no disabled state; the press is guarded instead.
            A11yProbe.press(button)
            compare(win.bridge.calls.length, calls, "nothing reaches the program")
            // Tab goes past it.
            part("nav_entry_4").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(!button.activeFocus)
            verify(part("nav_entry_4") !== scene.Window.activeFocusItem)
            // The text keeps its colour; only the opacity dims it.
            compare(findChild(button, "text_part").item.color, Theme.text)
        }

        function test_refreshing_label() {
            const button = account_button()
            win.browser_sign_in_pending = true
            compare(button.text, "刷新中…")
            english(true)
            compare(button.text, "Refreshing…")
            compare(A11yProbe.name(button), "Refreshing…")
            win.browser_sign_in_pending = false
            compare(button.text, "Refresh")
            verify(button.enabled)
        }

        function test_account_refresh_syncs_once_per_press() {
            const button = account_button()
            mouseClick(button)
            compare(win.bridge.calls_of("sync_account").length, 1)
            verify(!button.activeFocus, "a click does not focus it")
            part("nav_entry_4").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            verify(A11yProbe.press(button))
            compare(win.bridge.calls_of("sync_account").length, 4)
            // Other keys pass it by.
            keyClick(Qt.Key_A)
            compare(win.bridge.calls_of("sync_account").length, 4)
        }

        function test_devices_button_asks_every_time() {
            const button = devices_button()
            win.devices_refreshing = true
            mouseClick(button)
            mouseClick(button)
            compare(win.bridge.calls_of("refresh_audio_devices").length, 2)
            // Straight to the program: the window's own detection state stays.
            verify(!win.device_detection_pending)
            verify(button.enabled)
            compare(button.text, "刷新设备")
            verify(A11yProbe.press(button))
            compare(win.bridge.calls_of("refresh_audio_devices").length, 3)
        }

        function test_quiet_look_data() {
            return [
                { tag: "light", dark: false, text: "#111111", pressed: "#17111111", hover: "#0d111111",
                  ring: "#4d2f6feb" },
                { tag: "dark", dark: true, text: "#ececec", pressed: "#17ececec", hover: "#0dececec",
                  ring: "#4d5a8cf0" }
            ]
        }
        function test_quiet_look(data) {
            Theme.dark = data.dark
            for (const page of [3, 1]) {
                mouseMove(scene, 1, 1)
                const button = page === 3 ? account_button() : devices_button()
                compare(button.fill_color, "#00000000")
                compare(findChild(button, "body").border.width, 0)
                compare(findChild(button, "text_part").item.color, data.text)
                mouseMove(button, 20, 15)
                compare(button.fill_color, data.hover)
                mousePress(button, 20, 15)
                compare(button.fill_color, data.pressed)
                mouseRelease(button, 20, 15)
                button.forceActiveFocus()
                const ring = findChild(button, "focus_ring")
                verify(!ring.visible)
                keyClick(Qt.Key_F13)
                verify(ring.visible)
                compare(ring.border.color, data.ring)
                compare([ring.x, ring.y, ring.width, ring.height], [-3, -3, button.width + 6, 36])
            }
        }

        function test_pages_keep_or_change_the_button() {
            const first = account_button()
            win.settings_page = 4
            compare(account_button(), first, "3 to 4 keeps the button")
            win.settings_page = 2
            verify(!part("settings_refresh_slot").item)
            verify(!part("refresh_devices_slot").item)
        }
    }
}
