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
            Platform.is_windows = false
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
            if (scope !== null && scope.enabled && scope.activeFocusOnTab)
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

        // The language lists. `rows` rows; `open` opens the list with its
        // highlight on the first row; `list` is the list's view.
        function language_names(count) {
            const names = []
            for (let i = 0; i < count; ++i)
                names.push("Language " + i)
            return names
        }
        // Rows and their tops as the program writes them: 55 high with a
        // subtitle, the third opening the "more languages" group.
        function pair_rows(count) {
            const rows = []
            const tops = []
            let top = 34
            for (let i = 0; i < count; ++i) {
                rows.push({ chinese_name: "语言" + i, code: "l" + i, english_name: "Language " + i,
                            native_name: "Native " + i, speak_choice: i, other_choice: i })
                if (i === 2)
                    top += 36
                tops.push(top)
                top += 55
            }
            win.aux_number_list = tops
            win.speak_language_choices = rows.map((row, i) => i)
            win.other_language_choices = rows.map((row, i) => i)
            win.source_language_row = 0
            win.source_language_position = 0
            win.language_list_mode = true
            win.language_pair_options = TestRows.make(win, "MeetingLanguageRows", rows)
        }
        function open_venue_outputs() {
            win.active_page = 2
            settle()
            win.venue_target_languages = language_names(29)
            win.venue_target_language_index = 0
            win.toggle_language_picker(1)
        }
        readonly property var language_lists: [
            { tag: "language chip", rows: 30, view: "list_view",
              open: () => {
                  win.four_chip_layout = true
                  settle()
                  win.input_language_rows = language_names(30)
                  win.language_chip_rows = [0, 0, 0, 0]
                  win.language_chip_centres = [600, 600, 600, 600]
                  win.language_chip_widths = [60, 60, 60, 60]
                  win.language_chip_tops = [30, 30, 30, 30]
                  win.open_service_menu(0)
              } },
            { tag: "meeting languages", rows: 20, view: "list_area",
              open: () => { pair_rows(20); win.toggle_language_picker(0) } },
            { tag: "meeting languages, English", english: true, rows: 20, view: "list_area",
              open: () => { pair_rows(20); win.toggle_language_picker(0) } },
            { tag: "venue outputs", rows: 29, view: "list_area",
              open: () => open_venue_outputs() },
            { tag: "venue outputs, the classic bar", windows: true, rows: 29, view: "list_area",
              open: () => open_venue_outputs() },
        ]

        function open_language_list(data) {
            make_root({ values: Object.assign({ is_windows: data.windows === true }, signed), english: data.english })
            data.open()
            settle()
            verify(win.language_picker_open)
            compare(win.language_picker_highlight, 0)
            const popup = slot("LanguageListPopup").item
            const view = findChild(popup, data.view)
            verify(view !== null)
            verify(slot("LanguageListPopup").key_scope.activeFocus, "the list's keys have the focus")
            return view
        }

        // The highlighted row, an item of the view's content.
        function highlighted_row(holder) {
            if (holder.highlighted === true && shown(holder))
                return holder
            for (let i = 0; i < holder.children.length; ++i) {
                const found = highlighted_row(holder.children[i])
                if (found)
                    return found
            }
            return null
        }

        function verify_highlight_in_view(view, what) {
            settle()
            const row = highlighted_row(view.contentItem)
            verify(row !== null, what + ": no highlighted row is built")
            const top = row.mapToItem(view, 0, 0).y
            verify(top >= -0.5 && top + row.height <= view.height + 0.5,
                   what + ": the row " + win.language_picker_highlight + " stands at " + top + ".." + (top + row.height)
                   + " in a view " + view.height + " high")
            // No band above the first row nor below the end.
            verify(view.contentY >= view.originY - 0.5, what + ": a blank band above the list")
            verify(view.contentY <= view.originY + Math.max(0, view.contentHeight - view.height) + 0.5,
                   what + ": a blank band below the list")
        }

        function test_language_list_keeps_the_highlight_in_view_data() {
            return language_lists
        }
        function test_language_list_keeps_the_highlight_in_view(data) {
            const view = open_language_list(data)
            verify(view.contentHeight > view.height, "the list overflows its view")
            for (let press = 1; press < data.rows; ++press) {
                keyClick(Qt.Key_Down)
                compare(win.language_picker_highlight, press)
                verify_highlight_in_view(view, "Down " + press)
            }
            for (let press = 1; press < data.rows; ++press) {
                keyClick(Qt.Key_Up)
                verify_highlight_in_view(view, "Up " + press)
            }
            compare(win.language_picker_highlight, 0)
            // Up from the first row wraps to the last.
            keyClick(Qt.Key_Up)
            compare(win.language_picker_highlight, data.rows - 1)
            verify_highlight_in_view(view, "Up at the top")
            keyClick(Qt.Key_Down)
            verify_highlight_in_view(view, "Down at the end")
        }

        // The list moved by the wheel or its bar, away from the highlight:
        // the next key brings the row back into view, moving on from where
        // the list stands.
        function test_language_list_key_after_the_list_moved_data() {
            return language_lists
        }
        function test_language_list_key_after_the_list_moved(data) {
            const view = open_language_list(data)
            const bar = data.windows ? findChild(findChild(slot("LanguageListPopup").item, "picker_scroll_bar"), "track")
                      : findChild(slot("LanguageListPopup").item, "thin_bar")
            if (bar !== null && shown(bar) && bar.height > 0) {
                // A click low on the bar's track pages the list down.
                mouseClick(bar, bar.width / 2, bar.height - 4)
            } else {
                mouseWheel(view, view.width / 2, view.height / 2, 0, -120 * 8)
            }
            tryVerify(() => view.contentY > view.originY + 40 && !view.moving, 5000, "the list moved")
            settle()
            const moved_to = view.contentY
            keyClick(Qt.Key_Down)
            verify_highlight_in_view(view, "Down after the move")
            // The highlight was above the view: the list went back up to
            // it, not to its own top.
            verify(view.contentY < moved_to)
            for (let press = 0; press < 3; ++press) {
                keyClick(Qt.Key_Up)
                verify_highlight_in_view(view, "Up " + press + " after the move")
            }
        }

        // Escape closes what is on top, never a list open in the page
        // beneath it.
        function test_escape_leaves_the_list_beneath_data() {
            return [
                { tag: "key dialog over an open meeting language list",
                  open: () => {
                      const set_key = with_text(slot("SettingsWindow").item, Tr.t("设置密钥", "Set key"))
                      press_on(set_key, "Space")
                  }, layer: "ApiKeyDialog", flag: "personal_key_editor_open" },
                { tag: "key dialog over an open list, English", english: true,
                  open: () => {
                      const set_key = with_text(slot("SettingsWindow").item, Tr.t("设置密钥", "Set key"))
                      press_on(set_key, "Space")
                  }, layer: "ApiKeyDialog", flag: "personal_key_editor_open" },
                { tag: "voice picker over an open meeting language list",
                  open: () => {
                      win.voice_picker_target = 0
                      win.voice_picker_in_settings = true
                      win.voice_picker_open = true
                  }, layer: "SelectOverlay", flag: "voice_picker_open" },
                { tag: "device picker over an expanded row",
                  expand: () => { win.settings_expanded_row = 1 },
                  open: () => { win.open_device_picker(true, 1) }, layer: "DeviceSelectionDialog", flag: "device_picker_open" },
            ]
        }
        function test_escape_leaves_the_list_beneath(data) {
            make_root({ values: signed, english: data.english })
            open_settings("Space")
            if (data.expand) {
                data.expand()
            } else {
                press_on(findChild(control_named("SettingsWindow", "speak_select"), "key_element"), "Space")
                compare(win.meeting_select_open_side, 0)
            }
            data.open()
            settle()
            verify(slot(data.layer).item !== null, data.layer + " is open")
            verify(win[data.flag])
            const side = win.meeting_select_open_side
            const row = win.settings_expanded_row
            keyClick(Qt.Key_Escape)
            settle()
            verify(!win[data.flag], "Escape closed " + data.layer)
            compare(win.meeting_select_open_side, side, "the list beneath stays open")
            compare(win.settings_expanded_row, row, "the row beneath stays expanded")
            verify(win.settings_open)
            // Then the list inside the settings, then the settings.
            keyClick(Qt.Key_Escape)
            compare(win.meeting_select_open_side, -1)
            compare(win.settings_expanded_row, -1)
            verify(win.settings_open)
            keyClick(Qt.Key_Escape)
            verify(!win.settings_open)
        }

        // A device chip that opened its picker gets the keys back as the
        // picker closes, and never again at a later close.
        function test_device_chip_takes_no_later_focus_data() {
            return [
                { tag: "home microphone chip", chip: () => findChild(control_named("MainView", "input_value"), "chip") },
                { tag: "home speakers chip, English", english: true,
                  chip: () => findChild(control_named("MainView", "output_value"), "chip") },
                { tag: "venue speaker chip", page: 2, chip: () => control_named("MainView", "output_chip") },
            ]
        }
        function test_device_chip_takes_no_later_focus(data) {
            make_root({ values: signed, english: data.english })
            if (data.page !== undefined) {
                win.active_page = data.page
                settle()
            }
            const chip = data.chip()
            verify(chip !== null)
            press_on(chip, "Space")
            verify(win.device_picker_open)
            keyClick(Qt.Key_Escape)
            settle()
            compare(focused(), chip, "the picker gives the keys back to its chip")

            // The settings, by Space and by a click.
            for (const how of ["Space", "click"]) {
                const entry = open_settings(how)
                keyClick(Qt.Key_Escape)
                settle()
                wait(10)
                settle()
                compare(focused(), entry, "the settings closed (" + how + ")")
            }
            // The key dialog over the settings, from the meeting page.
            if (data.page === undefined) {
                press_on(configure_button(), "Space")
                verify(win.personal_key_editor_open)
                keyClick(Qt.Key_Escape)
                keyClick(Qt.Key_Escape)
                settle()
                wait(10)
                settle()
                compare(focused(), configure_button(), "the key dialog and the settings closed")
            }
            // A sign-in card the program opens and closes.
            const before = focused()
            win.sign_in_dialog_mode = 1
            win.sign_in_dialog_open = true
            settle()
            win.sign_in_dialog_open = false
            settle()
            wait(10)
            settle()
            compare(focused(), before, "the sign-in card closed")
            keyClick(Qt.Key_Space)
            verify(!win.device_picker_open, "Space reached the chip")
        }

        // "Ask again" on the keyring's unanswered card: the prompt never
        // completes and the wait runs out, again and again; the button
        // keeps the keys each time.
        function test_keyring_card_times_out_again_data() {
            return [{ tag: "Chinese" }, { tag: "English", english: true }]
        }
        function test_keyring_card_times_out_again(data) {
            make_root({ values: { startup_complete: true, signed_in: false, keyring_state: 5 }, english: data.english })
            let asked = 0
            win.bridge.on_invoke = name => {
                if (name === "ask_keyring_again") {
                    ++asked
                    win.keyring_state = 1
                    win.account_check_pending = true
                }
            }
            const button = () => findChild(slot("SignInDialog").item, "keyring_ask_again_button")
            verify(button() !== null)
            button().forceActiveFocus(Qt.TabFocusReason)
            for (let round = 1; round <= 3; ++round) {
                keyClick(Qt.Key_Space)
                settle()
                compare(asked, round, "Space on Ask again asked the keyring")
                compare(focused(), button(), "the keys while asking, round " + round)
                // The wait runs out.
                win.keyring_state = 5
                win.account_check_pending = false
                settle()
                compare(focused(), button(), "the keys after the wait ran out, round " + round)
            }
        }

        // A signed-out start: no control holds the keys, so the first key
        // does nothing; the first Tab picks the page's first control and
        // Shift+Tab its last.
        function test_signed_out_start_first_key_data() {
            return [{ tag: "Space", key: Qt.Key_Space }, { tag: "Return", key: Qt.Key_Return },
                    { tag: "Space, English", key: Qt.Key_Space, english: true }]
        }
        function test_signed_out_start_first_key(data) {
            make_root({ values: { startup_complete: true, signed_in: false }, english: data.english })
            const layer = slot("SignInDialog")
            verify(in_layer(layer, focused()))
            verify(!focused().activeFocusOnTab, "a control has the keys at start: " + label(focused()))
            const english = win.ui_english
            keyClick(data.key)
            settle()
            compare(win.ui_english, english)
            compare(win.bridge.calls.length, 0, "the key reached a control")
            const stops = stops_of(layer)
            keyClick(Qt.Key_Tab)
            compare(focused(), stops[0], "the first Tab")
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            compare(focused(), stops[stops.length - 1], "Shift+Tab from the first control")
        }

        // Tab walks the top layer's controls in reading order, each once a
        // round, and Shift+Tab the same round the other way; where the
        // keys open on no stop (the sign-in anchor), the first Tab joins it.
        function voice_rows(count) {
            const rows = []
            for (let i = 0; i < count; ++i)
                rows.push({ name: "Voice " + i, detail: "qwen3-tts-vc", voice_id: "id-" + i,
                            needs_postpaid_confirmation: false, compatible: true, selected: i === 0 })
            return TestRows.make(win, "SavedVoiceRows", rows)
        }
        function open_voice_manager(doubao) {
            win.saved_voice_rows = voice_rows(4)
            win.voice_provider_key_configured = true
            win.voice_provider_doubao = doubao
            win.doubao_voice_pages_allowed = true
            win.preview_text = doubao ? "S_1" : ""
            win.voice_manager_open = true
        }
        function test_tab_ring_each_stop_once_data() {
            return [
                { tag: "service menu", values: signed, layer: "ServiceMenu",
                  open: () => press_on(control_named("MainView", "service_button"), "Space") },
                { tag: "device menu of a chip", values: signed, layer: "DeviceSelectionDialog",
                  open: () => press_on(findChild(control_named("MainView", "input_value"), "chip"), "Space") },
                { tag: "device picker over the settings", values: signed, layer: "DevicePickerDialog",
                  open: () => {
                      open_settings_page(1)
                      press_on(findChild(control_named("SettingsWindow", "microphone_row"), "key_element"), "Space")
                  } },
                { tag: "voice manager, Qwen", values: signed, layer: "VoiceManagerPage",
                  open: () => open_voice_manager(false) },
                { tag: "voice manager, Doubao, English", english: true, values: signed, layer: "VoiceManagerPage",
                  open: () => open_voice_manager(true) },
                { tag: "voice creation page, Doubao", values: signed, layer: "VoiceCreationPage",
                  open: () => {
                      win.voice_provider_doubao = true
                      win.doubao_voice_pages_allowed = true
                      win.reference_has_clip = true
                      win.creation_page_open = true
                  } },
                { tag: "voice creation page, Qwen", values: signed, layer: "VoiceCreationPage",
                  open: () => { win.reference_has_clip = true; win.creation_page_open = true } },
                { tag: "reference audio page", values: signed, layer: "ReferenceAudioPage",
                  open: () => { win.reference_has_clip = true; win.reference_page_open = true } },
                { tag: "postpaid confirmation", values: signed, layer: "PostpaidVoiceConfirmDialog",
                  open: () => { win.doubao_voice_pages_allowed = true; win.postpaid_confirm_open = true } },
                { tag: "Hi-Fi guide", values: Object.assign({ is_windows: true }, signed), layer: "DriverSetupPage",
                  open: () => { win.audio_setup_open = true } },
                { tag: "Hi-Fi guide, install phase", values: Object.assign({ is_windows: true, audio_setup_phase: 1 }, signed),
                  layer: "DriverSetupPage", open: () => { win.audio_setup_open = true } },
                { tag: "sign-in page", values: { startup_complete: true, signed_in: false }, layer: "SignInDialog",
                  open: () => {} },
            ]
        }
        function test_tab_ring_each_stop_once(data) {
            make_root(data)
            data.open()
            settle()
            const layer = slot(data.layer)
            verify(layer.item !== null, data.layer + " is open")
            // A list popup's key scope holds its keys but is no stop: nothing
            // of it shows.
            const stops = stops_of(layer).filter(item => item !== key_scope_of(layer))
            verify(stops.length > 1)
            const began_on_stop = stops.indexOf(focused()) >= 0
            const walk = backward => {
                const reached = []
                for (let press = 0; press < stops.length; ++press) {
                    if (backward)
                        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                    else
                        keyClick(Qt.Key_Tab)
                    settle()
                    reached.push(focused())
                }
                return reached
            }
            if (!began_on_stop) {
                keyClick(Qt.Key_Tab)
                settle()
                compare(focused(), stops[0], "the first Tab picks the first control")
            }
            const forward = walk(false)
            const names = list => list.map(label).join(", ")
            const first = stops.indexOf(forward[0])
            verify(first >= 0, "Tab left the layer's stops for " + label(forward[0]))
            const rotated = stops.slice(first).concat(stops.slice(0, first))
            compare(names(forward), names(rotated), "Tab in reading order, each stop once")
            const backward = walk(true)
            const reversed = forward.slice(0, -1).reverse().concat([forward[forward.length - 1]])
            compare(names(backward), names(reversed), "Shift+Tab the same round the other way")
        }
    }
}
