import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// Layers over the open settings panel, on the real root, by keys and by
// clicks: the account-link card and the install prompt keep Tab inside
// themselves with a ring on every stop, Escape closes only the top layer
// (the prompt none), and the focus comes back to the control that opened
// the layer, so the keys after it stay in the panel.
Item {
    id: scene
    width: 1280
    height: 800

    TestCase {
        name: "LayersOverSettings"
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
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function focused() {
            return scene.Window.activeFocusItem
        }

        function inside(item, holder) {
            for (let step = item; step; step = step.parent) {
                if (step === holder)
                    return true
            }
            return false
        }

        function layer_item(name) {
            const slot = findChild(win, name)
            return slot ? slot.item : null
        }

        // Settings open at `page`, the program answering `open_phone_link`
        // as it does.
        function open_settings(page, values) {
            win = createTemporaryObject(root_component, scene, Object.assign({ startup_complete: true, signed_in: true },
                                                                             values))
            win.bridge.win = win
            win.bridge.on_invoke = name => {
                if (name === "open_phone_link") {
                    win.sign_in_dialog_mode = 2
                    win.sign_in_dialog_open = true
                }
            }
            win.settings_page = page
            win.settings_open = true
            polish.settle(this, scene)
            wait(0)
        }

        function phone_link_button() {
            return findChild(findChild(layer_item("SettingsWindow"), "PhoneSignInMethodCard"), "action")
        }

        function install_button() {
            return findChild(findChild(layer_item("SettingsWindow"), "InstallVirtualDevicesButton"), "install_virtual_devices")
        }

        // Opens the layer from `opener` by Space or by a click.
        function open_from(opener, how) {
            if (how === "click") {
                mouseClick(opener)
            } else {
                opener.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
            }
            polish.settle(this, scene)
            wait(0)
        }

        // Each Tab and Shift+Tab lands on a control of `holder` that can
        // show a ring (it has a size), never on an invisible stop.
        function walk(holder, presses) {
            for (const backward of [false, true]) {
                for (let press = 0; press < presses; ++press) {
                    if (backward)
                        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                    else
                        keyClick(Qt.Key_Tab)
                    const item = focused()
                    verify(inside(item, holder), "Tab " + press + " left the layer for " + item)
                    verify(item.width > 0 && item.height > 0, "Tab " + press + " landed on an invisible " + item)
                }
            }
        }

        function test_account_link_card_data() {
            return [{ tag: "by keys", how: "Space" }, { tag: "by a click", how: "click" },
                    { tag: "by keys, English", how: "Space", english: true }]
        }
        function test_account_link_card(data) {
            if (data.english)
                Lang.select_language("en")
            open_settings(3)
            const opener = phone_link_button()
            open_from(opener, data.how)
            const card = layer_item("SignInDialog")
            verify(card !== null)
            walk(card, 8)
            keyClick(Qt.Key_Escape)
            polish.settle(this, scene)
            verify(!win.sign_in_dialog_open)
            verify(win.settings_open)
            compare(focused(), opener)
            // The keys after it walk the panel; Space there changes nothing
            // of the window behind it.
            const panel = layer_item("SettingsWindow")
            for (let press = 0; press < 12; ++press) {
                keyClick(Qt.Key_Tab)
                verify(inside(focused(), panel), "Tab " + press + " left the panel for " + focused())
            }
            compare(Theme.dark, false)
        }

        // An install from the panel that succeeds takes its button away,
        // before the notice goes or after: the panel's first control takes
        // the keys.
        function test_finished_install_leaves_the_keys_in_the_panel_data() {
            return [{ tag: "devices first", devices_first: true }, { tag: "notice first", devices_first: false }]
        }
        function test_finished_install_leaves_the_keys_in_the_panel(data) {
            open_settings(1, { virtual_devices_missing: true })
            win.bridge.on_invoke = name => {
                if (name === "install_virtual_devices")
                    win.driver_installing = true
            }
            open_from(install_button(), "Space")
            findChild(layer_item("InstallPromptDialog"), "install_button").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            polish.settle(this, scene)
            verify(win.driver_installing)
            if (data.devices_first) {
                win.virtual_devices_missing = false
                win.driver_installing = false
            } else {
                win.driver_installing = false
                polish.settle(this, scene)
                wait(0)
                compare(focused(), install_button())
                win.virtual_devices_missing = false
            }
            polish.settle(this, scene)
            wait(0)
            compare(focused(), findChild(layer_item("SettingsWindow"), "close_button"))
        }

        // A finished link turns the card's button off ("Linked"): the
        // panel's first control takes the keys when the layer goes.
        function test_finished_link_leaves_the_keys_in_the_panel() {
            open_settings(3)
            open_from(phone_link_button(), "Space")
            verify(win.sign_in_dialog_open)
            win.phone_linked = true
            win.sign_in_dialog_open = false
            polish.settle(this, scene)
            wait(0)
            compare(focused(), findChild(layer_item("SettingsWindow"), "close_button"))
        }

        function test_install_prompt_data() {
            return [{ tag: "by keys", how: "Space" }, { tag: "by a click", how: "click" },
                    { tag: "by keys, English", how: "Space", english: true }]
        }
        function test_install_prompt(data) {
            if (data.english)
                Lang.select_language("en")
            open_settings(1, { virtual_devices_missing: true })
            const opener = install_button()
            open_from(opener, data.how)
            const prompt = layer_item("InstallPromptDialog")
            verify(prompt !== null)
            compare(focused(), findChild(prompt, "install_later_button"))
            walk(prompt, 4)
            keyClick(Qt.Key_Escape)
            polish.settle(this, scene)
            verify(win.driver_setup_open)
            verify(win.settings_open)
            verify(inside(focused(), prompt), "Escape moved the focus to " + focused())
            const later = findChild(prompt, "install_later_button")
            if (data.how === "click") {
                mouseClick(later)
            } else {
                later.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Return)
            }
            polish.settle(this, scene)
            verify(!win.driver_setup_open)
            verify(win.settings_open)
            compare(focused(), opener)
            compare(win.bridge.calls_of("install_virtual_devices").length, 0)
        }
    }
}
