import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The personal API key dialog on the real root, in a 1000 × 700 window,
// with a bridge that records the callbacks and stands in for the workspace
// handlers: where it sits, what Save and Return hand over, the error line,
// Tab inside the dialog, and that the key never leaves the field.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "ApiKeyDialog"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                width: 1000
                height: 700
                bridge: RecordingBridge {}
            }
        }
        Component {
            id: plain_input_component
            TextInput {
                width: 200
                height: 30
            }
        }

        property var win: null
        // What the workspace save reports, as `workspace_id_status`.
        property int workspace_status: 0

        readonly property string incomplete: "密钥看起来不完整，请检查是否整段粘贴"

        Polish {
            id: polish
        }

        function init() {
            failOnWarning(/.*/)
            workspace_status = 0
            win = createTemporaryObject(root_component, scene, { signed_in: true })
            win.bridge.actions = {
                normalize_workspace_id: text => text === "ws-1" || text === "https://ws-1.example/" ? "ws-1" : "",
                save_workspace_id: () => { win.workspace_id_status = workspace_status }
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function open_for(service) {
            win.service_index = service
            win.personal_key_editor_open = true
            polish.settle(this, scene)
            verify(dialog() !== null)
            win.bridge.clear()
        }

        function dialog() {
            const layer = findChild(win, "ApiKeyDialog")
            return layer ? layer.item : null
        }

        function part(name) {
            polish.settle(this, scene)
            return findChild(dialog(), name)
        }

        function key_input() {
            return part("api_key_input").input
        }

        function workspace_input() {
            const field = part("workspace_id_input")
            return field ? field.input : null
        }

        function type_key(text) {
            key_input().forceActiveFocus()
            for (const character of text)
                keyClick(character)
        }

        function calls_named(name) {
            return win.bridge.calls.filter(call => call.startsWith(name + "("))
        }

        function submit(how) {
            if (how === "Save")
                mouseClick(part("save_button"))
            else {
                key_input().forceActiveFocus()
                keyClick(Qt.Key_Return)
            }
        }

        function in_window(item) {
            return item.mapToItem(null, 0, 0)
        }

        function test_card_geometry_data() {
            return [{ tag: "Doubao", service: 0, x: 275, y: 221, height: 258, workspace: false },
                    { tag: "Gemini", service: 1, x: 275, y: 221, height: 258, workspace: false },
                    { tag: "Qwen", service: 3, x: 275, y: 196, height: 308, workspace: true },
                    { tag: "narrow window", service: 0, window_width: 400, x: -25, y: 221, height: 258, workspace: false }]
        }
        function test_card_geometry(data) {
            if (data.window_width)
                win.width = data.window_width
            open_for(data.service)
            const card = part("card")
            compare(in_window(card).x, data.x)
            compare(in_window(card).y, data.y)
            compare(card.width, 450)
            compare(card.height, data.height)
            compare(part("workspace_id_input") !== null, data.workspace)
            for (const name of ["title", "service_line", "api_key_input", "storage_hint", "button_row"]) {
                compare(part(name).mapToItem(card, 0, 0).x, 24, name)
                compare(part(name).width, 402, name)
            }
            compare(part("api_key_input").height, 38)
            // Guide at the left, Cancel and Save at the right, 10 apart.
            const row = part("button_row")
            for (const [name, x, width] of [["setup_guide_button", 0, 96], ["cancel_button", 232, 80], ["save_button", 322, 80]]) {
                compare(part(name).mapToItem(row, 0, 0).x, x, name)
                compare(part(name).width, width, name)
                compare(part(name).height, 36, name)
            }
            compare(row.mapToItem(card, 0, 0).y + 36, data.height - 24)
            compare(part("focus_holder").width, 0)
            compare(part("focus_holder").height, 700)
        }

        // An error line grows the key field by 20; the spacer gives it up
        // and the buttons move down only by what it could not give.
        function test_error_line_takes_the_spare_height() {
            open_for(0)
            const row = part("button_row")
            const spare = part("spacer").height
            verify(spare > 0)
            const row_y = row.y
            win.key_dialog_error = incomplete
            polish.settle(this, scene)
            compare(part("api_key_input").height, 58)
            compare(part("spacer").height, Math.max(0, spare - 20))
            compare(row.y, row_y + Math.max(0, 20 - spare))
            // The two-line hint and the error still leave the buttons clear
            // of the card's bottom edge.
            verify(part("card").height - (row.mapToItem(part("card"), 0, 0).y + 36) >= 8)
            compare(findChild(part("api_key_input"), "error_line").item.text, incomplete)
        }

        function test_service_switch_while_open() {
            open_for(3)
            win.workspace_id_draft = "ws-typed"
            compare(workspace_input().text, "ws-typed")
            win.service_index = 0
            compare(part("workspace_id_input"), null)
            compare(part("card").height, 258)
            compare(win.workspace_id_draft, "ws-typed")
            compare(part("service_line").text, "豆包同声传译")
            win.service_index = 3
            compare(workspace_input().text, "ws-typed")
            compare(part("card").height, 308)
            compare(part("service_line").text, "千问 Live")
            Lang.select_language("en")
            compare(part("service_line").text, "Qwen Live")
            compare(part("title").text, "Set API key")
            compare(part("workspace_id_input").placeholder, "Workspace ID or API URL")
            win.service_index = 1
            compare(part("service_line").text, "Gemini Live")
        }

        function test_save_state_data() {
            return [{ tag: "Doubao, no key", service: 0, key: "", enabled: false },
                    { tag: "Doubao, a key", service: 0, key: "a", enabled: true },
                    { tag: "Qwen, no key", service: 3, key: "", enabled: true }]
        }
        function test_save_state(data) {
            open_for(data.service)
            type_key(data.key)
            const save = part("save_button")
            compare(save.enabled, data.enabled)
            compare(save.opacity, data.enabled ? 1 : 0.45)
        }

        // A disabled Save ignores the pointer, its keys and the screen
        // reader; Return in the key field reaches `submit_api_key`, which
        // ignores the empty key.
        function test_disabled_save_does_nothing() {
            open_for(0)
            const save = part("save_button")
            mouseClick(save)
            verify(A11yProbe.press(save))
            save.forceActiveFocus()
            verify(!save.activeFocus)
            key_input().forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(win.bridge.calls, [])
            verify(win.personal_key_editor_open)
            verify(dialog() !== null)
            compare(win.key_dialog_error, "")
        }

        function test_submit_outcomes_data() {
            const rows = [
                { tag: "11 characters", service: 0, key: "sk-abcdefgh", error: incomplete, calls: [] },
                { tag: "12 characters", service: 0, key: "sk-abcdefghi", calls: ['save_personal_key(0, "sk-abcdefghi")'] },
                { tag: "12 spaces", service: 0, key: "            ", calls: ['save_personal_key(0, "            ")'] },
                { tag: "combining accents count per cluster", service: 1, key: "e\u0301".repeat(12),
                  calls: ['save_personal_key(1, "' + "e\u0301".repeat(12) + '")'] },
                { tag: "Qwen, no key, no workspace", service: 3, key: "", workspace: "",
                  calls: ['normalize_workspace_id("")', 'save_workspace_id("")'] },
                { tag: "Qwen, no key, workspace URL", service: 3, key: "", workspace: "https://ws-1.example/",
                  calls: ['normalize_workspace_id("https://ws-1.example/")', 'save_workspace_id("ws-1")'] },
                { tag: "Qwen, short key", service: 3, key: "short", workspace: "ws-1", error: incomplete, calls: [] },
                { tag: "Qwen, bad workspace", service: 3, key: "", workspace: "nonsense",
                  error: "请输入北京业务空间 ID 或完整 API URL", calls: ['normalize_workspace_id("nonsense")'] },
                { tag: "Qwen, workspace refused", service: 3, key: "", workspace: "ws-1", status: 1,
                  error: "业务空间 ID 或北京 API URL 无效", calls: ['normalize_workspace_id("ws-1")', 'save_workspace_id("ws-1")'] },
                { tag: "Qwen, workspace not stored", service: 3, key: "", workspace: "ws-1", status: 2,
                  error: "业务空间保存失败，请重新保存", calls: ['normalize_workspace_id("ws-1")', 'save_workspace_id("ws-1")'] }
            ]
            const both = []
            for (const how of ["Save", "Return"])
                for (const row of rows)
                    both.push(Object.assign({}, row, { tag: how + ": " + row.tag, how: how }))
            return both
        }
        function test_submit_outcomes(data) {
            open_for(data.service)
            workspace_status = data.status || 0
            if (data.workspace !== undefined) {
                workspace_input().forceActiveFocus()
                for (const character of data.workspace)
                    keyClick(character)
            }
            // Typed as a paste would put it in: a combining mark is no key.
            if (data.key.normalize("NFC") !== data.key)
                win.key_input_text = data.key
            else
                type_key(data.key)
            win.bridge.clear()
            submit(data.how)
            compare(win.bridge.calls, data.calls)
            if (data.error) {
                verify(win.personal_key_editor_open)
                compare(findChild(part("api_key_input"), "error_line").item.text, data.error)
                compare(key_input().text, data.key)
            } else {
                verify(!win.personal_key_editor_open)
                compare(dialog(), null)
                compare(win.key_input_text, "")
            }
        }

        function test_qwen_workspace_becomes_the_bare_id() {
            open_for(3)
            win.workspace_id_draft = "https://ws-1.example/"
            type_key("sk-abcdefghijk")
            submit("Save")
            compare(win.qwen_workspace_id_text, "ws-1")
            compare(win.workspace_id_draft, "ws-1")
            compare(calls_named("save_personal_key"), ['save_personal_key(3, "sk-abcdefghijk")'])
            win.personal_key_editor_open = true
            compare(workspace_input().text, "ws-1")
            compare(key_input().text, "")
        }

        function test_return_in_the_workspace_field_does_nothing() {
            open_for(3)
            workspace_input().forceActiveFocus()
            keyClick("w")
            keyClick(Qt.Key_Return)
            compare(win.bridge.calls, [])
            verify(dialog() !== null)
        }

        // Either field's edit takes the error away; the English error keeps
        // its language across a switch until the next submit.
        function test_edits_clear_the_error_data() {
            return [{ tag: "key field" }, { tag: "workspace field" }]
        }
        function test_edits_clear_the_error(data) {
            open_for(3)
            Lang.select_language("en")
            type_key("short")
            submit("Return")
            const english = "This key looks incomplete. Check that you pasted all of it."
            compare(win.key_dialog_error, english)
            Lang.select_language("")
            compare(findChild(part("api_key_input"), "error_line").item.text, english)
            if (data.tag === "key field")
                key_input().forceActiveFocus()
            else
                workspace_input().forceActiveFocus()
            keyClick("x")
            compare(win.key_dialog_error, "")
            polish.settle(this, scene)
            compare(part("api_key_input").height, 38)
        }

        function test_cancel_drops_the_key_data() {
            return [{ tag: "click" }, { tag: "Space" }, { tag: "screen reader" }, { tag: "backdrop" },
                    { tag: "title" }, { tag: "field frame" }]
        }
        function test_cancel_drops_the_key(data) {
            open_for(3)
            win.workspace_id_draft = "ws-typed"
            type_key("sk-abcdef")
            win.key_dialog_error = "x"
            const cancel = part("cancel_button")
            if (data.tag === "click")
                mouseClick(cancel)
            else if (data.tag === "Space") {
                cancel.forceActiveFocus()
                keyClick(Qt.Key_Space)
            } else if (data.tag === "screen reader")
                verify(A11yProbe.press(cancel))
            else if (data.tag === "backdrop")
                mouseClick(win, 10, 10)
            else if (data.tag === "title")
                mouseClick(part("title"))
            else
                mouseClick(part("api_key_input"), 2, 2)
            verify(!win.personal_key_editor_open)
            compare(win.key_input_text, "")
            compare(win.workspace_id_draft, "ws-typed")
            compare(win.key_dialog_error, "x")
            compare(win.bridge.calls, [])
        }

        function test_clicks_on_inputs_and_buttons_keep_it_open() {
            open_for(3)
            mouseClick(key_input())
            mouseClick(workspace_input())
            verify(dialog() !== null)
            verify(workspace_input().activeFocus)
        }

        function test_setup_guide_keeps_the_dialog_data() {
            return [{ tag: "click" }, { tag: "Space" }, { tag: "Return" }, { tag: "screen reader" }]
        }
        function test_setup_guide_keeps_the_dialog(data) {
            open_for(3)
            win.api_key_guide_message = "earlier"
            const guide = part("setup_guide_button")
            if (data.tag === "click")
                mouseClick(guide)
            else if (data.tag === "screen reader")
                verify(A11yProbe.press(guide))
            else {
                guide.forceActiveFocus()
                keyClick(data.tag === "Space" ? Qt.Key_Space : Qt.Key_Return)
            }
            compare(win.api_key_guide_message, "")
            compare(win.bridge.calls, ["open_api_key_guide(3)"])
            verify(dialog() !== null)
        }

        function test_focus_starts_in_the_key_field() {
            open_for(0)
            verify(key_input().activeFocus)
        }

        // Tab from the key field walks the controls in their order, each
        // with its ring, and comes back to the key field; Shift+Tab (as X11
        // sends it) walks the same ring the other way. A disabled Save is
        // skipped.
        function test_tab_order_data() {
            return [{ tag: "Qwen", service: 3, key: "",
                      chain: ["workspace", "setup_guide_button", "cancel_button", "save_button"] },
                    { tag: "Doubao, a key", service: 0, key: "k",
                      chain: ["setup_guide_button", "cancel_button", "save_button"] },
                    { tag: "Doubao, no key", service: 0, key: "", chain: ["setup_guide_button", "cancel_button"] }]
        }
        function test_tab_order(data) {
            open_for(data.service)
            type_key(data.key)
            const item = name => name === "key" ? key_input() : name === "workspace" ? workspace_input() : part(name)
            const ring_of = name => findChild(name === "key" ? part("api_key_input")
                                              : name === "workspace" ? part("workspace_id_input") : part(name),
                                              "focus_ring")
            for (const backward of [false, true]) {
                const stops = backward ? data.chain.slice().reverse().concat(["key"]) : data.chain.concat(["key"])
                for (const name of stops) {
                    if (backward)
                        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                    else
                        keyClick(Qt.Key_Tab)
                    verify(item(name).activeFocus, (backward ? "Shift+Tab to " : "Tab to ") + name + ", focus on "
                           + scene.Window.activeFocusItem)
                    verify(ring_of(name).visible, name + " shows its ring")
                }
            }
        }

        // A saved key gives the keys back to the control the dialog was
        // opened from, by keys or by a click; the home panel's "Set key"
        // goes with the saved key, so the start button takes them.
        function test_focus_after_a_save_data() {
            return [{ tag: "settings' key card, by keys", settings: true, how: "keys" },
                    { tag: "settings' key card, by a click", settings: true, how: "click" },
                    { tag: "home panel's Set key, by keys", settings: false, how: "keys" },
                    { tag: "home panel's Set key, by a click", settings: false, how: "click" }]
        }
        function test_focus_after_a_save(data) {
            win.managed_access = false
            win.start_allowed = false
            win.audio_routes_ready = true
            win.bridge.actions = Object.assign(win.bridge.actions, {
                save_personal_key: () => {
                    win.start_allowed = true
                    win.api_key_rows = [true, false, false, false]
                }
            })
            if (data.settings) {
                win.settings_open = true
                polish.settle(this, scene)
            }
            const opener = data.settings
                ? findChild(findChild(findChild(win, "SettingsWindow").item, "ApiKeyCard"), "action_button")
                : findChild(findChild(win, "MainView").item, "SetKeyButton_button")
            verify(opener !== null)
            if (data.how === "click") {
                // Scrolled into view by the keys, which then go elsewhere:
                // the click alone makes it the opener.
                if (data.settings) {
                    opener.forceActiveFocus()
                    findChild(findChild(win, "SettingsWindow").item, "nav_entry_0").forceActiveFocus()
                    polish.settle(this, scene)
                }
                mouseClick(opener)
            } else {
                opener.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
            }
            polish.settle(this, scene)
            verify(win.personal_key_editor_open)
            type_key("sk-abcdefghijk")
            keyClick(Qt.Key_Return)
            polish.settle(this, scene)
            wait(0)
            verify(!win.personal_key_editor_open)
            const expected = data.settings ? opener : findChild(findChild(win, "MainView").item, "session_button")
            compare(scene.Window.activeFocusItem, expected)
        }

        // The key is drawn as bullets, and neither a screen reader nor the
        // clipboard can take it out of the field.
        function test_key_stays_in_the_field() {
            open_for(0)
            type_key("sk-secret-1")
            const input = key_input()
            compare(input.displayText, "\u25cf".repeat(11))
            compare(A11yProbe.role(input), Accessible.EditableText)
            compare(A11yProbe.value(input), "")
            compare(A11yProbe.name(input), "API 密钥")
            verify(A11yProbe.states(input).passwordEdit)
            compare(JSON.stringify(A11yProbe.text_content(input)), "{}")
            for (const node of A11yProbe.nodes(dialog())) {
                verify(!node.name.includes("secret"), node.role_name)
            }

            const plain = createTemporaryObject(plain_input_component, scene, { text: "on the clipboard" })
            plain.selectAll()
            plain.copy()
            input.forceActiveFocus()
            input.selectAll()
            keySequence(StandardKey.Copy)
            input.copy()
            plain.text = ""
            plain.paste()
            compare(plain.text, "on the clipboard")
        }

        function test_storage_hint_data() {
            return [{ tag: "zh, Windows flag", windows: true, language: "",
                      text: "在此保存的密钥加密存入凭据文件，其密钥在系统钥匙串中（没有钥匙串时在私有密钥文件中）" },
                    { tag: "en, Windows flag", windows: true, language: "en",
                      text: "Keys saved here are encrypted in the credentials file; its key is in the system keyring (or a private key file where there is none)" },
                    { tag: "zh", windows: false, language: "", text: "在此保存的密钥加密存入凭据文件，其密钥在系统钥匙串中（没有钥匙串时在私有密钥文件中）" },
                    { tag: "en", windows: false, language: "en",
                      text: "Keys saved here are encrypted in the credentials file; its key is in the system keyring (or a private key file where there is none)" }]
        }
        function test_storage_hint(data) {
            win.is_windows = data.windows
            Lang.select_language(data.language)
            open_for(0)
            compare(part("storage_hint").text, data.text)
            compare(A11yProbe.name(part("storage_hint")), data.text)
        }

        // What a screen reader meets, in order, and the Save button's
        // press while disabled.
        function test_accessible_nodes() {
            open_for(3)
            const named = A11yProbe.nodes(dialog()).map(node => node.role_name + " " + node.name)
            compare(named, ["StaticText 设置 API 密钥", "StaticText 千问 Live", "StaticText 粘贴 API Key",
                            "EditableText API 密钥", "StaticText 空间 ID 或 API URL",
                            "EditableText 空间 ID 或 API URL",
                            "StaticText 在此保存的密钥加密存入凭据文件，其密钥在系统钥匙串中（没有钥匙串时在私有密钥文件中）",
                            "Button 配置指南", "Button 取消", "Button 保存"])
            win.service_index = 0
            const save = part("save_button")
            verify(!save.enabled)
            verify(A11yProbe.press(save))
            compare(win.bridge.calls, [])
            Lang.select_language("en")
            compare(A11yProbe.name(save), "Save")
            compare(A11yProbe.name(part("setup_guide_button")), "Setup guide")
            compare(A11yProbe.name(part("cancel_button")), "Cancel")
            compare(A11yProbe.name(key_input()), "API key")
        }

        function test_colours_follow_the_scheme() {
            open_for(0)
            compare(part("card").color, Qt.color("#ffffff"))
            compare(part("scrim").color, Qt.color("#61111111"))
            Theme.dark = true
            compare(part("card").color, Qt.color("#2a2a2a"))
            compare(part("scrim").color, Qt.color("#99000000"))
            compare(part("title").color, Qt.color("#ececec"))
            compare(part("storage_hint").color, Qt.color("#a1a1a1"))
        }
    }
}
