import QtQuick
import QtTest
import Kelvra.Ui
import "root_items.js" as RootItems

// The window's keys on the real root: the popups' key scopes, Escape one
// layer per press, and Control or Meta with Return. The root sits in a
// scope that counts the keys nothing took.
TestCase {
    name: "RootKeys"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: root_component
        MainRoot {
            width: 400
            height: 300
        }
    }
    Component {
        id: bridge_component
        RecordingBridge {}
    }
    // Counts the keys reaching it, less the modifier keys a test presses
    // with them.
    component KeyCounter: FocusScope {
        property int keys_seen: 0

        width: 100
        height: 100
        Keys.onPressed: event => {
            if (![Qt.Key_Shift, Qt.Key_Control, Qt.Key_Meta, Qt.Key_Alt].includes(event.key))
                keys_seen++
        }
    }
    Component {
        id: key_counter_component
        KeyCounter {}
    }

    // Keys that travelled past the root.
    KeyCounter {
        id: outside
        width: 400
        height: 300
    }

    property var bridge: null

    function make_root(values) {
        bridge = createTemporaryObject(bridge_component, this)
        outside.keys_seen = 0
        const start = Object.assign({ bridge: bridge }, values || {})
        const win = createTemporaryObject(root_component, outside, start)
        scope(win, "content_key_scope").forceActiveFocus()
        // The reactions to the start state have run before any key.
        wait(0)
        return win
    }

    function scope(win, name) {
        return RootItems.child_named(win, name)
    }

    // The Escape filter is no item: it is among the root's objects.
    function escape_shortcut(win) {
        const data = win.data
        for (let i = 0; i < data.length; ++i) {
            if (data[i].objectName === "escape_key_filter")
                return data[i]
        }
        return null
    }

    // A popup open from the start, its key scope holding the keys.
    function open_popup(name, values) {
        const win = make_root(Object.assign({ [name + "_open"]: true }, values))
        scope(win, name + "_key_scope").forceActiveFocus()
        verify(scope(win, name + "_key_scope").activeFocus)
        return win
    }

    // An item in the window's content that holds the keys and counts those
    // reaching it.
    // In the top layer while one is open (only it holds the keys), else in
    // the window's content.
    function focused_content_item(win) {
        const top = scope(win, "layer_stack").top_layer
        const item = createTemporaryObject(key_counter_component, top ? top.item : scope(win, "content_key_scope"))
        item.forceActiveFocus()
        return item
    }

    function cleanup() {
        Lang.select_language("")
    }

    // The popups' keys. The guide being open leaves Escape to the popups.

    function test_device_picker_wraps_both_ways() {
        const win = open_popup("device_picker", { microphone_rows: ["关闭", "USB", "Built-in"] })
        keyClick(Qt.Key_Up)
        compare(win.device_picker_highlight, 2)
        keyClick(Qt.Key_Down)
        compare(win.device_picker_highlight, 0)
        keyClick(Qt.Key_Down, Qt.ControlModifier)
        compare(win.device_picker_highlight, 1)
        compare(outside.keys_seen, 0)
    }

    function test_device_picker_without_rows_takes_the_arrows() {
        const win = open_popup("device_picker", { microphone_rows: [], device_picker_highlight: 1 })
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Down)
        compare(win.device_picker_highlight, 1)
        compare(outside.keys_seen, 0)
    }

    function test_device_picker_choice_keys_data() {
        return [{ tag: "Return", key: Qt.Key_Return }, { tag: "keypad Enter", key: Qt.Key_Enter },
                { tag: "Space", key: Qt.Key_Space }]
    }

    function test_device_picker_choice_keys(data) {
        const win = open_popup("device_picker", { microphone_rows: ["关闭", "USB"], device_picker_highlight: 1 })
        keyClick(data.key)
        compare(win.microphone_index, 1)
        compare(bridge.calls, ["change_microphone(1)"])
        verify(!win.device_picker_open)
        verify(scope(win, "content_key_scope").activeFocus)
    }

    function test_service_menu_keys() {
        const win = open_popup("service_menu", { signed_in: true, service_menu_highlight: 0 })
        keyClick(Qt.Key_Down)
        compare(win.service_menu_highlight, 5)
        keyClick(Qt.Key_Down)
        compare(win.service_menu_highlight, 3)
        keyClick(Qt.Key_Up)
        compare(win.service_menu_highlight, 5)
        keyClick(Qt.Key_Return)
        expect_settings_opened_at_services(win)
    }

    function expect_settings_opened_at_services(win) {
        compare(win.settings_page, 0)
        verify(win.settings_open)
        verify(!win.service_menu_open)
    }

    function test_service_menu_choices_data() {
        return [
            { tag: "a service", highlight: 3, calls: ["change_service(3)"], service: 3, open: false },
            { tag: "an unavailable service still closes", highlight: 1, calls: [], service: 0, open: false },
            { tag: "the inert entry", highlight: 4, calls: [], service: 0, open: true },
        ]
    }

    function test_service_menu_choices(data) {
        const win = open_popup("service_menu", { signed_in: true, service_menu_highlight: data.highlight })
        keyClick(Qt.Key_Space)
        compare(bridge.calls, data.calls)
        compare(win.service_index, data.service)
        compare(win.service_menu_open, data.open)
        compare(outside.keys_seen, 0)
    }

    function test_language_picker_keys() {
        const win = open_popup("language_picker", { language_picker_venue: true, language_picker_side: 0,
                                                    venue_source_languages: ["中文", "English", "日本語"] })
        keyClick(Qt.Key_Down)
        compare(win.language_picker_highlight, 1)
        keyClick(Qt.Key_Tab)
        compare(win.language_picker_highlight, 2)
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        compare(win.language_picker_highlight, 1)
        keyClick(Qt.Key_Up)
        compare(win.language_picker_highlight, 0)
        verify(scope(win, "language_picker_key_scope").activeFocus)
        compare(outside.keys_seen, 0)
    }

    function test_voice_picker_arrows_data() {
        return [
            { tag: "three rows, Up from the first", labels: ["a", "b", "c"], highlight: 0, key: Qt.Key_Up, after: 2 },
            { tag: "three rows, Down from the last", labels: ["a", "b", "c"], highlight: 2, key: Qt.Key_Down,
              after: 0 },
            { tag: "no rows", labels: [], highlight: 4, key: Qt.Key_Up, after: 0 },
        ]
    }

    function test_voice_picker_arrows(data) {
        const win = open_popup("voice_picker", { voice_picker_labels: data.labels,
                                                 voice_picker_highlight: data.highlight })
        keyClick(data.key)
        compare(win.voice_picker_highlight, data.after)
        compare(outside.keys_seen, 0)
    }

    function test_voice_picker_tab_hands_the_focus_on() {
        const win = open_popup("voice_picker", { voice_picker_in_settings: true, tab_focus_request: 2147483646 })
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        expect(win, { voice_picker_open: false, voice_picker_in_settings: false, tab_focus_backward: true,
                      tab_focus_request: 2147483647 })
        win.voice_picker_open = true
        wait(0)
        scope(win, "voice_picker_key_scope").forceActiveFocus()
        keyClick(Qt.Key_Tab)
        expect(win, { voice_picker_open: false, tab_focus_backward: false, tab_focus_request: 2147483647 })
        compare(outside.keys_seen, 0)
    }

    function test_voice_picker_choice() {
        const win = open_popup("voice_picker", { voice_picker_highlight: 1, qwen_voice_index: 0 })
        keyClick(Qt.Key_Return)
        compare(bridge.calls, ["change_doubao_voice(1)"])
        verify(!win.voice_picker_open)
    }

    function test_popup_escape_while_the_window_leaves_it_to_them_data() {
        return [{ tag: "service menu", name: "service_menu" }, { tag: "language list", name: "language_picker" },
                { tag: "device picker", name: "device_picker" }, { tag: "voice picker", name: "voice_picker" }]
    }

    function test_popup_escape_while_the_window_leaves_it_to_them(data) {
        const win = open_popup(data.name, { audio_setup_open: true })
        verify(!escape_shortcut(win).enabled)
        keyClick(Qt.Key_Escape)
        verify(!win[data.name + "_open"])
        compare(outside.keys_seen, 0)
    }

    function test_a_letter_travels_on_from_every_popup_data() {
        return test_popup_escape_while_the_window_leaves_it_to_them_data()
    }

    function test_a_letter_travels_on_from_every_popup(data) {
        const win = open_popup(data.name, {})
        keyClick(Qt.Key_A)
        compare(outside.keys_seen, 1)
        verify(win[data.name + "_open"])
    }

    // Escape.

    function expect(win, values) {
        for (const name in values)
            compare(win[name], values[name], name)
    }

    // Each layer on its own screen; `open` the flags that build it, `after`
    // what stays (a list inside the settings closes before the window).
    function test_escape_closes_each_layer_alone_data() {
        return [
            { tag: "postpaid confirmation", state: { postpaid_confirm_open: true, doubao_voice_pages_allowed: true },
              after: { doubao_voice_pages_allowed: true } },
            { tag: "voice manager", state: { voice_manager_open: true } },
            { tag: "monitor panel", state: { monitor_panel_open: true } },
            { tag: "monitor panel on the venue page", state: { monitor_panel_open: true, active_page: 2 } },
            { tag: "expanded settings row", state: { settings_open: true, settings_expanded_row: 2 },
              after: { settings_open: true, settings_expanded_row: -1 } },
            { tag: "meeting language list", state: { settings_open: true, meeting_select_open_side: 1 },
              after: { settings_open: true, meeting_select_open_side: -1 } },
            { tag: "confirmation", state: { confirm_dialog_open: true } },
            { tag: "key dialog", state: { signed_in: true, personal_key_editor_open: true }, after: { signed_in: true } },
            { tag: "voice picker", state: { voice_picker_open: true } },
            { tag: "device picker", state: { device_picker_open: true } },
            { tag: "language list", state: { language_picker_open: true } },
            { tag: "service menu", state: { service_menu_open: true } },
            { tag: "settings", state: { settings_open: true } },
        ]
    }

    function test_escape_closes_each_layer_alone(data) {
        const win = make_root(data.state)
        verify(escape_shortcut(win).enabled)
        keyClick(Qt.Key_Escape)
        const after = data.after || {}
        for (const name in data.state) {
            if (typeof data.state[name] === "boolean" || name in after)
                compare(win[name], name in after ? after[name] : false, name)
        }
        compare(escape_shortcut(win).enabled, win.settings_open)
        compare(outside.keys_seen, 0)
    }

    // Everything open at once: each press closes the top layer, or the list
    // open inside it, down the stack; nothing beneath goes first.
    function test_escape_order() {
        const win = make_root({ signed_in: true, settings_open: true, settings_expanded_row: 1, meeting_select_open_side: 0,
                                service_menu_open: true, voice_manager_open: true, creation_page_open: true,
                                reference_page_open: true, personal_key_editor_open: true, key_input_text: "sk-half" })
        const closed = []
        const watched = ["personal_key_editor_open", "creation_page_open", "reference_page_open", "voice_manager_open",
                         "settings_expanded_row", "meeting_select_open_side", "settings_open", "service_menu_open"]
        for (let press = 0; press < watched.length; ++press) {
            keyClick(Qt.Key_Escape)
            const now = watched.filter(name => win[name] === false || win[name] === -1)
            compare(now.length, press + 1, "one layer per press")
            closed.push(now.find(name => !closed.includes(name)))
            if (press === 0)
                compare(win.key_input_text, "")
        }
        compare(closed, watched)
        verify(!escape_shortcut(win).enabled)
    }

    // The creation page and the manager close by Escape as by their own
    // buttons: the program hears of each once.
    function test_escape_tells_the_program_what_it_closed() {
        const win = make_root({ voice_manager_open: true, creation_page_open: true })
        bridge.clear()
        keyClick(Qt.Key_Escape)
        verify(!win.creation_page_open)
        verify(win.voice_manager_open)
        compare(bridge.calls, ["creation_page_closed()"])
        keyClick(Qt.Key_Escape)
        verify(!win.voice_manager_open)
        compare(bridge.calls, ["creation_page_closed()", "voice_manager_closed()"])
    }

    // The voice pages alone do not take Escape: they close over the manager.
    function test_voice_page_alone_leaves_escape() {
        const win = make_root({ creation_page_open: true })
        verify(!escape_shortcut(win).enabled)
        keyClick(Qt.Key_Escape)
        verify(win.creation_page_open)
        compare(outside.keys_seen, 1)
    }

    // The install prompt waits for its answer and the installing notice for
    // the install: Escape closes neither, nor anything below them.
    function test_escape_held_by_the_install_layers_data() {
        return [{ tag: "install prompt", flag: "driver_setup_open" },
                { tag: "installing notice", flag: "driver_installing" }]
    }

    function test_escape_held_by_the_install_layers(data) {
        const win = make_root({ settings_open: true, settings_expanded_row: 1, monitor_panel_open: true,
                                [data.flag]: true })
        verify(escape_shortcut(win).enabled)
        keyClick(Qt.Key_Escape)
        expect(win, { [data.flag]: true, settings_open: true, settings_expanded_row: 1, monitor_panel_open: true })
        compare(outside.keys_seen, 0)
    }

    function test_escape_sign_in_data() {
        return [
            { tag: "required at start-up", state: { startup_complete: true }, call: "cancel_sign_in()",
              required: true },
            { tag: "sign-in dialog", state: { signed_in: true, sign_in_dialog_open: true }, call: "cancel_sign_in()",
              required: false },
            { tag: "linking a phone", state: { signed_in: true, sign_in_dialog_open: true, sign_in_dialog_mode: 2,
                                               settings_open: true },
              call: "cancel_account_link()", required: false },
        ]
    }

    function test_escape_sign_in(data) {
        const win = make_root(data.state)
        keyClick(Qt.Key_Escape)
        compare(bridge.calls, [data.call])
        expect(win, { sign_in_dialog_open: false, sign_in_dialog_mode: 0, sign_in_required: data.required })
        compare(win.settings_open, !!data.state.settings_open)
    }

    function test_escape_belongs_to_the_guide_while_it_is_open_data() {
        return [{ tag: "audio setup guide", state: { audio_setup_open: true } },
                { tag: "meeting-app guide", state: { meeting_app_example_open: true, is_windows: true } }]
    }
    function test_escape_belongs_to_the_guide_while_it_is_open(data) {
        const win = make_root(Object.assign({ settings_open: true }, data.state))
        verify(!escape_shortcut(win).enabled)
        keyClick(Qt.Key_Escape)
        verify(win.settings_open)
    }

    function test_escape_without_a_layer_reaches_the_focused_item() {
        const win = make_root()
        const item = focused_content_item(win)
        keyClick(Qt.Key_Escape)
        compare(item.keys_seen, 1)
    }

    // A popup's key scope holding the keys: the window takes Escape first,
    // so one press closes the popup only.
    function test_escape_from_a_popup_scope_closes_one_layer() {
        const win = make_root({ settings_open: true, microphone_rows: ["关闭", "USB"] })
        win.open_device_picker(true, 1)
        wait(0)
        verify(scope(win, "device_picker_key_scope").activeFocus)
        keyClick(Qt.Key_Escape)
        verify(!win.device_picker_open)
        verify(win.settings_open)
        keyClick(Qt.Key_Escape)
        verify(!win.settings_open)
    }

    // Control or Meta with Return.

    readonly property var start_ready: ({ audio_routes_ready: true, signed_in: true })

    function test_start_key_data() {
        return [
            // The program shows the start running and connecting.
            { tag: "start", state: start_ready, modifiers: Qt.ControlModifier, calls: ["start_translation()"],
              after: { translation_running: false, notice_text: "" } },
            { tag: "Meta and keypad Enter", state: start_ready, modifiers: Qt.MetaModifier | Qt.KeypadModifier,
              key: Qt.Key_Enter, calls: ["start_translation()"], after: {} },
            { tag: "with Shift too", state: start_ready, modifiers: Qt.ControlModifier | Qt.ShiftModifier,
              calls: ["start_translation()"], after: {} },
            { tag: "audio not ready", state: { signed_in: true, notice_text: "old" }, modifiers: Qt.ControlModifier,
              calls: [], after: { translation_running: false, notice_text: "请检查音频设备" } },
            // No audio to choose on a server that is gone or hung: the
            // program refuses it in the server's words.
            { tag: "sound server not responding",
              state: { signed_in: true, sound_server_down: true, sound_server_not_responding: true },
              modifiers: Qt.ControlModifier, calls: ["start_translation()"], after: { notice_text: "" } },
            // The program stops the meeting and drops its notice.
            { tag: "running, audio not ready", state: { translation_running: true, notice_text: "x" },
              modifiers: Qt.ControlModifier, calls: ["stop_translation()"],
              after: { translation_running: true, notice_text: "x" } },
            // The program's look says a press opens the remedy (api::StartLook::Remedy).
            { tag: "blocked", state: { audio_routes_ready: true, signed_in: true, managed_access: false,
                                       meeting_start_look: 6 },
              modifiers: Qt.ControlModifier, calls: [], after: { personal_key_editor_open: true } },
            { tag: "venue running", state: { active_page: 2, venue_running: true }, modifiers: Qt.ControlModifier,
              calls: ["stop_venue()"], after: {} },
            { tag: "venue start", state: { active_page: 2, signed_in: true }, modifiers: Qt.ControlModifier,
              calls: ["start_venue()"], after: {} },
            { tag: "waiting for the preflight", state: { meeting_start_state: 1 },
              modifiers: Qt.ControlModifier, calls: ["stop_translation()"], after: { meeting_start_state: 1 } },
        ]
    }

    // The key is the window's even while a text field in the content holds
    // the focus.
    function test_start_key(data) {
        const win = make_root(data.state)
        const item = focused_content_item(win)
        keyClick(data.key || Qt.Key_Return, data.modifiers)
        compare(bridge.calls, data.calls)
        expect(win, data.after)
        compare(item.keys_seen, 0)
    }

    function test_start_key_notice_in_english() {
        Lang.select_language("en")
        const win = make_root({ ui_english: true })
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(win.notice_text, "Check audio devices")
    }

    function test_start_key_refused_data() {
        const refusing = ["settings_open", "onboarding_open", "sign_in_dialog_open", "audio_setup_open",
                          "monitor_panel_open", "personal_key_editor_open", "driver_setup_open",
                          "meeting_app_example_open", "driver_installing", "voice_manager_open",
                          "postpaid_confirm_open",
                          // Layers inside the content's own key scope: the
                          // voice pages and the delete confirmation.
                          "reference_page_open", "creation_page_open", "confirm_dialog_open"]
        const rows = refusing.map(name => ({ tag: name, state: Object.assign({ [name]: true }, start_ready) }))
        return rows.concat([
            // The route menu, in the content's scope too: the key reaches
            // it, and its Return picks the highlighted route.
            { tag: "node_menu_open", state: Object.assign({ node_menu_open: true }, start_ready),
              calls: ["change_node_preference(0)"] },
            { tag: "records page", state: Object.assign({ active_page: 1 }, start_ready) },
            { tag: "plain Return", state: start_ready, modifiers: Qt.NoModifier },
            { tag: "Alt and Return", state: start_ready, modifiers: Qt.AltModifier },
            { tag: "sign-in required", state: { startup_complete: true, audio_routes_ready: true } },
        ])
    }

    // A refused key reaches the focused item.
    function test_start_key_refused(data) {
        const win = make_root(data.state)
        const item = focused_content_item(win)
        keyClick(Qt.Key_Return, data.modifiers === undefined ? Qt.ControlModifier : data.modifiers)
        compare(bridge.calls, data.calls || [])
        verify(!win.translation_running)
        // A pick closes the menu, the counter with it.
        if (data.calls === undefined)
            compare(item.keys_seen, 1)
    }

    // An open popup's key scope keeps the key from the content.
    function test_start_key_from_a_popup_scope_is_refused() {
        const win = open_popup("service_menu", start_ready)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        verify(!win.translation_running)
        compare(bridge.calls.filter(call => call === "start_translation()"), [])
    }
}
