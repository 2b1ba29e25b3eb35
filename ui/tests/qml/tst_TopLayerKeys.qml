import QtQuick
import QtQuick.Window
import QtTest
import Kelvra.Ui
import Kelvra.Test
import "root_items.js" as RootItems

// The window's top layer alone takes the keys, on the real root, for each
// layer and each way it opens (a click, Space, the program's own paths, from
// inside another layer): the focus opens inside it, typed text reaches its
// field, 30 Tabs and 30 Shift+Tabs stay inside it and reach each of its
// controls, Space or Return at each stop changes nothing beneath it, a
// second window taking the activation and giving it back leaves the same
// control focused, and Escape gives the focus back to the opener.
Item {
    id: scene
    width: 1280
    height: 860

    // Takes the activation from the scene's window, as the browser or the
    // keyring's prompt would.
    Window {
        id: other_window
        width: 240
        height: 120
        visible: false
        transientParent: null
    }

    TestCase {
        name: "TopLayerKeys"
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
        readonly property var signed: ({ startup_complete: true, signed_in: true, managed_access: false })

        function init() {
            failOnWarning(/.*/)
        }

        function cleanup() {
            other_window.visible = false
            Lang.select_language("")
        }

        function focused() {
            return scene.Window.activeFocusItem
        }

        function label(item) {
            return item ? (item.objectName || String(item)) : "none"
        }

        function settle() {
            polish.settle(this, scene)
            wait(0)
            polish.settle(this, scene)
        }

        function slot(name) {
            return findChild(win, name)
        }

        // A list popup's keys live in a scope of the root beside its screen.
        readonly property var key_scopes: ({ DevicePickerDialog: "device_picker_key_scope",
                                             DeviceSelectionDialog: "device_picker_key_scope",
                                             ServiceMenu: "service_menu_key_scope" })
        function key_scope_of(layer) {
            const name = key_scopes[layer.objectName]
            return name ? RootItems.child_named(win, name) : null
        }

        // The layer's screen and, for a list popup, its key scope.
        function in_layer(layer, item) {
            const scope = key_scope_of(layer)
            return RootItems.holds(layer, item) || (scope !== null && RootItems.holds(scope, item))
        }

        function shown(item) {
            for (let step = item; step; step = step.parent) {
                if (!step.visible)
                    return false
            }
            return true
        }

        // Every control of the layer Tab can stop on, in tree order.
        function stops_of(layer) {
            const found = []
            const walk = item => {
                if (!item.visible || !item.enabled)
                    return
                if (item.activeFocusOnTab && item.width >= 0)
                    found.push(item)
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            const scope = key_scope_of(layer)
            if (scope !== null && scope.enabled)
                found.push(scope)
            walk(layer.item)
            // A holder that hands the focus straight on is no stop of its own.
            const before = focused()
            const kept = found.filter(item => {
                item.forceActiveFocus(Qt.TabFocusReason)
                return focused() === item
            })
            before.forceActiveFocus(Qt.TabFocusReason)
            return kept
        }

        function control_named(layer_name, name) {
            return findChild(slot(layer_name).item, name)
        }

        function press_on(item, how) {
            if (how === "click") {
                mouseClick(item)
            } else {
                item.forceActiveFocus(Qt.TabFocusReason)
                keyClick(how === "Return" ? Qt.Key_Return : Qt.Key_Space)
            }
            settle()
        }

        // An item of `holder` whose text is `text`, depth first.
        function with_text(holder, text) {
            if (holder.text === text && holder.activeFocusOnTab)
                return holder
            for (let i = 0; i < holder.children.length; ++i) {
                const found = with_text(holder.children[i], text)
                if (found)
                    return found
            }
            return null
        }

        function open_settings(how) {
            const entry = control_named("MainView", "settings_entry")
            press_on(entry, how)
            verify(win.settings_open)
            return entry
        }

        function open_settings_page(page) {
            open_settings("Space")
            press_on(control_named("SettingsWindow", "nav_entry_" + page), "Space")
            compare(win.settings_page, page)
            return control_named("SettingsWindow", "nav_entry_" + page)
        }

        function configure_button() {
            return control_named("MainView", "configure_button")
        }

        // The rows: `values` start the root, `open` opens the layer named
        // `layer` and returns the control the focus goes back to on Escape
        // (null where Escape keeps the layer), `outside` names the members
        // that no key inside the layer may change.
        function test_top_layer_takes_the_keys_data() {
            const key_field = () => findChild(slot("ApiKeyDialog").item, "api_key_input")
            return [
                // Shift+Tab from the service page's voice row goes straight
                // to the key button, past the setup guide's (its own rule).
                { tag: "settings, by a click", values: signed, layer: "SettingsWindow", outside: ["active_page"],
                  backward_skips: 1, open: () => open_settings("click") },
                { tag: "settings, by Space, English", english: true, values: signed, layer: "SettingsWindow",
                  outside: ["active_page"], backward_skips: 1, open: () => open_settings("Space") },
                { tag: "settings, audio devices page", values: signed, layer: "SettingsWindow",
                  outside: ["active_page"], open: () => { open_settings_page(1); return control_named("MainView", "settings_entry") } },
                { tag: "key dialog, Configure API key by Space", values: signed, layer: "ApiKeyDialog", field: key_field,
                  outside: ["active_page", "settings_page", "service_index", "settings_open"],
                  open: () => { press_on(configure_button(), "Space"); return null },
                  // Settings opened under the dialog: its first control, then the opener.
                  escapes: [() => control_named("SettingsWindow", "close_button"), () => configure_button()] },
                { tag: "key dialog, Configure API key by a click, English", english: true, values: signed,
                  layer: "ApiKeyDialog", field: key_field,
                  outside: ["active_page", "settings_page", "service_index", "settings_open"],
                  open: () => { press_on(configure_button(), "click"); return null },
                  escapes: [() => control_named("SettingsWindow", "close_button"), () => configure_button()] },
                { tag: "key dialog, the program's choose_own_api", values: signed, layer: "ApiKeyDialog", field: key_field,
                  outside: ["active_page", "settings_page", "service_index", "settings_open"],
                  open: () => { control_named("MainView", "page_entry_0").forceActiveFocus(); win.choose_own_api(); settle(); return null },
                  escapes: [() => control_named("SettingsWindow", "close_button"), () => control_named("MainView", "page_entry_0")] },
                { tag: "key dialog, Set key in the settings", values: signed, layer: "ApiKeyDialog", field: key_field,
                  outside: ["active_page", "settings_page", "service_index", "settings_open"],
                  open: () => {
                      open_settings("Space")
                      const set_key = with_text(slot("SettingsWindow").item, Tr.t("设置密钥", "Set key"))
                      press_on(set_key, "Space")
                      return set_key
                  } },
                { tag: "device picker over the settings", values: signed, layer: "DevicePickerDialog",
                  outside: ["active_page", "settings_page", "settings_open"],
                  open: () => {
                      open_settings_page(1)
                      const row = control_named("SettingsWindow", "microphone_row")
                      press_on(findChild(row, "key_element"), "Space")
                      return findChild(row, "key_element")
                  } },
                { tag: "device picker over the settings, by a click", values: signed, layer: "DevicePickerDialog",
                  outside: ["active_page", "settings_page", "settings_open"],
                  open: () => {
                      open_settings_page(1)
                      const row = control_named("SettingsWindow", "microphone_row")
                      press_on(findChild(row, "box"), "click")
                      return findChild(row, "key_element")
                  } },
                { tag: "account link card over the settings", values: signed, layer: "SignInDialog", phone_link: true,
                  outside: ["active_page", "settings_page", "settings_open"],
                  open: () => {
                      open_settings_page(3)
                      const link = findChild(control_named("SettingsWindow", "PhoneSignInMethodCard"), "action")
                      press_on(link, "Space")
                      return link
                  } },
                { tag: "install prompt over the settings", values: Object.assign({ virtual_devices_missing: true }, signed),
                  layer: "InstallPromptDialog", outside: ["active_page", "settings_page", "settings_open"],
                  open: () => {
                      open_settings_page(1)
                      const install = findChild(control_named("SettingsWindow", "InstallVirtualDevicesButton"),
                                                "install_virtual_devices")
                      press_on(install, "Space")
                      return null
                  } },
                { tag: "sign-in page", values: { startup_complete: true, signed_in: false }, layer: "SignInDialog",
                  outside: ["active_page"], open: () => null },
                { tag: "wizard", values: { onboarding_step: 3, onboarding_open: true }, layer: "OnboardingWizard",
                  outside: ["active_page"], open: () => null },
            ]
        }

        function make_root(data) {
            if (data.english)
                Lang.select_language("en")
            win = createTemporaryObject(root_component, scene, data.values)
            win.bridge.win = win
            win.bridge.on_invoke = name => {
                if (name === "open_phone_link") {
                    win.sign_in_dialog_mode = 2
                    win.sign_in_dialog_open = true
                }
            }
            settle()
        }

        // Opens the row's layer; the opener it names.
        function open_layer(data) {
            const opener = data.open()
            settle()
            const layer = slot(data.layer)
            verify(layer.item !== null, data.layer + " is open")
            verify(in_layer(layer, focused()), "the focus opens on " + label(focused()))
            return opener
        }

        // The second window takes the activation (the scene's window names
        // no focused item meanwhile) and gives it back.
        function leave_and_come_back() {
            other_window.visible = true
            other_window.requestActivate()
            tryVerify(() => focused() === null, 5000, "the other window takes the activation")
            settle()
            other_window.visible = false
            scene.Window.window.requestActivate()
            tryVerify(() => focused() !== null, 5000, "the window gets the activation back")
            settle()
        }

        function outside_values(data) {
            return data.outside.map(name => JSON.stringify(win[name]))
        }

        function test_top_layer_takes_the_keys(data) {
            make_root(data)
            const opener = open_layer(data)
            const layer = slot(data.layer)
            const outside = outside_values(data)

            // Typed text reaches the field, also after the window lost the
            // activation and got it back (a key copied elsewhere).
            if (data.field) {
                keyClick(Qt.Key_A)
                keyClick(Qt.Key_B)
                compare(data.field().text, "ab")
            }

            // Tab and Shift+Tab: inside, and every stop reached both ways.
            const stops = stops_of(layer)
            verify(stops.length > 0)
            for (const backward of [false, true]) {
                const reached = []
                for (let press = 0; press < 30; ++press) {
                    if (backward)
                        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                    else
                        keyClick(Qt.Key_Tab)
                    const item = focused()
                    verify(in_layer(layer, item), (backward ? "Shift+Tab " : "Tab ") + press + " left the layer for "
                           + label(item))
                    if (reached.indexOf(item) < 0)
                        reached.push(item)
                }
                const missed = stops.filter(stop => reached.indexOf(stop) < 0)
                if (stops.length <= 30)
                    compare(missed.length, backward ? data.backward_skips || 0 : 0,
                            (backward ? "Shift+Tab" : "Tab") + " never reached " + missed.map(label).join(", "))
            }
            compare(outside_values(data), outside, "the keys reached beneath")

            // Leaving the window and coming back keeps the control.
            const kept = focused()
            leave_and_come_back()
            compare(focused(), kept, "the focus after the window came back")
            if (data.field) {
                data.field().input.forceActiveFocus()
                leave_and_come_back()
                keyClick(Qt.Key_C)
                compare(data.field().text, "abc", "text typed after the window came back")
            }

            // Escape: back to the opener, one layer per press.
            if (data.escapes || opener) {
                for (const expected of data.escapes || [() => opener]) {
                    keyClick(Qt.Key_Escape)
                    settle()
                    compare(focused(), expected(), "the focus after Escape")
                }
            }
        }

        // Space and Return at each of the layer's stops change nothing
        // beneath it; a press that closes the layer or opens another over it
        // is followed by a fresh opening.
        function test_space_and_return_stay_inside_data() {
            return test_top_layer_takes_the_keys_data()
        }
        function test_space_and_return_stay_inside(data) {
            make_root(data)
            open_layer(data)
            let layer = slot(data.layer)
            const count = stops_of(layer).length
            for (let index = 0; index < count; ++index) {
                // Closed, or another layer took the keys over it.
                if (layer.item === null || !in_layer(layer, focused())) {
                    make_root(data)
                    open_layer(data)
                    layer = slot(data.layer)
                }
                const outside = outside_values(data)
                const stops = stops_of(layer)
                if (index >= stops.length)
                    break
                const name = label(stops[index])
                stops[index].forceActiveFocus(Qt.TabFocusReason)
                keyClick(index % 2 === 0 ? Qt.Key_Space : Qt.Key_Return)
                settle()
                compare(outside_values(data), outside, "the press on " + name + " reached beneath")
            }
        }

        // The keyring's prompt takes the activation while the button that
        // asked for it says "Asking…"; declined, the same button takes the
        // keys back; unlocked, the control now in its place does.
        function test_keyring_prompt_leaves_the_keys_in_place_data() {
            const sign_in_page = { values: { startup_complete: true, signed_in: false, keyring_state: 2 },
                                   layer: "SignInDialog", button: () => findChild(slot("SignInDialog").item,
                                                                                   "keyring_ask_again_button") }
            const account_card = { values: Object.assign({ keyring_state: 2, settings_page: 3, settings_open: true }, signed),
                                   layer: "SettingsWindow", button: () => findChild(findChild(slot("SettingsWindow").item,
                                                                                              "keyring_locked_card"), "action") }
            return [
                Object.assign({ tag: "sign-in page, declined", answer: 2, then: "button" }, sign_in_page),
                Object.assign({ tag: "sign-in page, unlocked", answer: 0, then: "google_button" }, sign_in_page),
                Object.assign({ tag: "sign-in page, declined, English", english: true, answer: 2, then: "button" },
                              sign_in_page),
                Object.assign({ tag: "account card, declined", answer: 2, then: "button" }, account_card),
            ]
        }
        function test_keyring_prompt_leaves_the_keys_in_place(data) {
            make_root(data)
            win.bridge.on_invoke = name => {
                if (name === "ask_keyring_again")
                    win.keyring_state = 1
            }
            const button = data.button()
            verify(button !== null)
            press_on(button, "Space")
            compare(win.keyring_state, 1)
            other_window.visible = true
            other_window.requestActivate()
            tryVerify(() => focused() === null, 5000, "the prompt takes the activation")
            settle()
            win.keyring_state = data.answer
            settle()
            other_window.visible = false
            scene.Window.window.requestActivate()
            tryVerify(() => focused() !== null, 5000, "the window gets the activation back")
            settle()
            const expected = data.then === "button" ? data.button() : findChild(slot(data.layer).item, data.then)
            compare(focused(), expected)
        }
    }
}
