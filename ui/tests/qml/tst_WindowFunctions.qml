import QtQuick
import QtTest
import Kelvra.Ui
import "root_items.js" as RootItems

// The functions the screens call on the root, and the handlers the root
// installs on the node menu and the audio cable guide, on the real root
// with a bridge that records the callbacks.
TestCase {
    name: "WindowFunctions"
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

    property var bridge: null

    // The state is the root's start, so no change reaction follows it.
    function make_root(values) {
        bridge = createTemporaryObject(bridge_component, this)
        const start = Object.assign({ bridge: bridge }, values || {})
        return createTemporaryObject(root_component, this, start)
    }

    function expect(win, values) {
        for (const name in values)
            compare(win[name], values[name], name)
    }

    function cleanup() {
        Lang.select_language("")
    }

    readonly property var popups_open: ({ service_menu_open: true, node_menu_open: true, language_picker_open: true,
                                         device_picker_open: true, voice_picker_open: true })
    readonly property var popups_closed: ({ service_menu_open: false, node_menu_open: false,
                                           language_picker_open: false, device_picker_open: false,
                                           voice_picker_open: false })

    // Start and stop.

    function test_toggle_translation_data() {
        return [
            { tag: "press during the preflight wait",
              state: Object.assign({ meeting_start_state: 1, audio_preparing: true }, popups_open),
              calls: ["stop_translation()"], after: popups_open },
            { tag: "press while a start connects", state: { translation_running: true, meeting_start_state: 3 },
              calls: ["stop_translation()"], after: { translation_running: true } },
            { tag: "audio being prepared", state: Object.assign({ audio_preparing: true }, popups_open),
              calls: [], after: popups_open },
            { tag: "guide open on the venue page while it runs",
              state: Object.assign({ audio_setup_open: true, active_page: 2, venue_running: true }, popups_open),
              calls: [], after: popups_open },
            { tag: "venue running", state: Object.assign({ active_page: 2, venue_running: true }, popups_open),
              calls: ["stop_venue()"], after: popups_closed },
            { tag: "venue signed out", state: Object.assign({ active_page: 2 }, popups_open),
              calls: [], after: popups_closed },
            { tag: "venue start", state: { active_page: 2, signed_in: true }, calls: ["start_venue()"], after: {} },
            { tag: "venue without its key",
              state: { active_page: 2, signed_in: true, managed_access: false, qwen_workspace_id_text: "ws-9",
                       venue_start_look: 6 },
              calls: [],
              after: { personal_key_editor_open: true, key_dialog_for_venue: true, workspace_id_draft: "ws-9" } },
            // The program stops and starts; the window only asks.
            { tag: "meeting stop", state: { translation_running: true, notice_text: "old" },
              calls: ["stop_translation()"], after: { translation_running: true, notice_text: "old" } },
            { tag: "meeting start signed out", state: { notice_text: "old" }, calls: ["start_translation()"],
              after: { translation_running: false, notice_text: "old" } },
            // The program's look says a press opens the remedy (api::StartLook::Remedy).
            { tag: "meeting without a key signed out",
              state: { managed_access: false, sign_in_dialog_mode: 2, meeting_start_look: 6 },
              calls: ["prepare_sign_in()"],
              after: { translation_running: false, sign_in_dialog_open: true, sign_in_dialog_mode: 0 } },
            { tag: "meeting without a key", state: { managed_access: false, signed_in: true, active_page: 1,
                                                     key_dialog_for_venue: true, meeting_start_look: 6 },
              calls: [], after: { personal_key_editor_open: true, key_dialog_for_venue: false } },
        ]
    }

    function test_toggle_translation(data) {
        const win = make_root(data.state)
        win.toggle_translation()
        compare(bridge.calls, data.calls)
        expect(win, data.after)
    }

    // The start handler runs at once and may refuse; the function reads
    // nothing after it.
    function test_a_refused_start_stays_refused() {
        const win = make_root()
        bridge.actions = { start_translation: () => { win.translation_running = false } }
        win.toggle_translation()
        verify(!win.translation_running)
    }

    function test_coach_data() {
        return [
            { tag: "allowed", state: { signed_in: true }, opens: true },
            { tag: "signed out", state: {}, opens: false },
            { tag: "a start waits", state: { signed_in: true, meeting_start_state: 1 }, opens: false },
            { tag: "translating", state: { signed_in: true, translation_running: true }, opens: false },
            { tag: "venue running", state: { signed_in: true, venue_running: true }, opens: false },
            { tag: "onboarding", state: { signed_in: true, onboarding_open: true }, opens: false },
            { tag: "settings", state: { signed_in: true, settings_open: true }, opens: false },
            { tag: "sign-in dialog", state: { signed_in: true, sign_in_dialog_open: true }, opens: false },
            { tag: "audio setup", state: { signed_in: true, audio_setup_open: true }, opens: false },
            { tag: "driver setup", state: { signed_in: true, driver_setup_open: true }, opens: false },
        ]
    }

    // The program hears that the coach is up, and only then.
    function test_coach(data) {
        const win = make_root(data.state)
        win.coach_step = 2
        bridge.clear()
        win.start_configuration_coach()
        compare(win.coach_visible, data.opens)
        compare(win.coach_step, data.opens ? 0 : 2)
        compare(bridge.calls, data.opens ? ["configuration_coach_shown()"] : [])
    }

    function test_choose_own_api_data() {
        const available = { signed_in: true, managed_access: false, qwen_workspace_id_text: "ws-2" }
        return [
            { tag: "available", state: available, opens: true },
            { tag: "no own-API option", state: { signed_in: true, qwen_workspace_id_text: "ws-2" }, opens: false },
            { tag: "browser sign-in pending", state: Object.assign({ browser_sign_in_pending: true }, available),
              opens: false },
            { tag: "translating", state: Object.assign({ translation_running: true }, available), opens: false },
            { tag: "venue running", state: Object.assign({ venue_running: true }, available), opens: false },
        ]
    }

    function test_choose_own_api(data) {
        const win = make_root(data.state)
        win.settings_page = 2
        win.choose_own_api()
        compare(win.settings_open, data.opens)
        compare(win.personal_key_editor_open, data.opens)
        compare(win.settings_page, data.opens ? 0 : 2)
        compare(win.workspace_id_draft, data.opens ? "ws-2" : "")
        compare(bridge.calls, [])
    }

    function test_open_account_or_sign_in() {
        const win = make_root({ signed_in: true })
        win.open_account_or_sign_in()
        expect(win, { settings_page: 3, settings_open: true })
        compare(bridge.calls, ["sync_account()"])

        const signed_out = make_root()
        signed_out.open_account_or_sign_in()
        expect(signed_out, { sign_in_dialog_open: true, sign_in_dialog_mode: 0, settings_open: false })
        compare(bridge.calls, ["prepare_sign_in()"])
    }

    Component {
        id: sign_out_on_settings
        Connections {
            function onSettings_openChanged() {
                target.signed_in = false
            }
        }
    }

    function test_open_account_reads_the_sign_in_again_after_opening_the_settings() {
        const win = make_root({ signed_in: true })
        createTemporaryObject(sign_out_on_settings, this, { target: win })
        win.open_account_or_sign_in()
        verify(win.settings_open)
        compare(bridge.calls, [])
    }

    // The language picker.

    function test_venue_source_button_needs_two_languages() {
        const win = make_root({ active_page: 2, venue_source_languages: ["中文"] })
        win.toggle_language_picker(0)
        verify(!win.language_picker_open)
        win.venue_source_languages = ["中文", "English"]
        win.toggle_language_picker(0)
        verify(win.language_picker_open)
        verify(win.language_picker_venue)
        win.toggle_language_picker(0)
        verify(!win.language_picker_open)
    }

    function test_four_chips_replace_the_buttons_on_the_meeting_pages_only() {
        const win = make_root({ four_chip_layout: true })
        win.toggle_language_picker(1)
        verify(!win.language_picker_open)
        win.active_page = 2
        win.toggle_language_picker(1)
        verify(win.language_picker_open)
        verify(!win.language_picker_slot_mode)
        win.language_picker_open = false
        // The chips do nothing on the venue page or under the settings.
        win.open_service_menu(0)
        verify(!win.language_picker_open)
        win.active_page = 0
        win.settings_open = true
        win.open_service_menu(0)
        verify(!win.language_picker_open)
        win.settings_open = false
        win.open_service_menu(4)
        verify(!win.language_picker_open)
        win.open_service_menu(3)
        verify(win.language_picker_open)
        compare(win.language_picker_slot, 3)
        win.open_service_menu(3)
        verify(!win.language_picker_open)
    }

    function test_a_chip_closes_the_other_popups() {
        const win = make_root({ four_chip_layout: true, service_menu_open: true, device_picker_open: true,
                                voice_picker_open: true })
        win.open_service_menu(1)
        expect(win, { service_menu_open: false, device_picker_open: false, voice_picker_open: false,
                      language_picker_open: true, language_picker_slot_mode: true })
    }

    function test_no_picker_while_a_session_is_active() {
        const win = make_root({ meeting_start_state: 1, four_chip_layout: false })
        win.toggle_language_picker(0)
        verify(!win.language_picker_open)
        win.four_chip_layout = true
        win.open_service_menu(0)
        verify(!win.language_picker_open)
    }

    function test_slot_mode_wraps_and_keeps_the_row_in_view() {
        const win = make_root({ four_chip_layout: true, input_language_rows: ["a", "b", "c", "d", "e"],
                                language_chip_rows: [0, 1, 1, 0] })
        win.open_service_menu(0)
        compare(win.language_picker_highlight, 0)
        win.move_language_picker_highlight(-1)
        compare(win.language_picker_highlight, 4)
        win.move_language_picker_highlight(1)
        compare(win.language_picker_highlight, 0)
        win.move_language_picker_highlight(-11)
        compare(win.language_picker_highlight, 4)
    }

    function test_slot_mode_scroll() {
        const win = make_root({ four_chip_layout: true, input_language_rows: Array(30).fill("x") })
        win.current_window_height = 1000
        win.language_chip_rows = [20, 1, 1, 0]
        win.open_service_menu(0)
        // 420 less the 14 px padding: row 20 (800..840) ends at the bottom.
        compare(win.language_picker_scroll, 406 - 800 - 40)
        win.language_picker_highlight = 2
        win.scroll_to_language_picker_highlight()
        compare(win.language_picker_scroll, -80)
        win.language_picker_highlight = 5
        win.scroll_to_language_picker_highlight()
        compare(win.language_picker_scroll, -80)
    }

    function test_slot_mode_choice() {
        const win = make_root({ four_chip_layout: true, output_language_rows: ["a", "b", "c"] })
        win.open_service_menu(1)
        win.select_language_option(3)
        win.select_language_option(-1)
        verify(win.language_picker_open)
        win.translation_running = true
        win.select_language_option(2)
        verify(win.language_picker_open)
        win.translation_running = false
        win.select_language_option(2)
        compare(bridge.calls, ["select_meeting_language(1, 2)"])
        verify(!win.language_picker_open)
    }

    function test_venue_mode() {
        const win = make_root({ active_page: 2, venue_target_languages: Array(14).fill("x"),
                                venue_target_language_index: 13 })
        win.toggle_language_picker(1)
        compare(win.language_picker_highlight, 13)
        // Rows of 40 px in a 460 px list: row 13 ends at the bottom.
        compare(win.language_picker_scroll, 460 - 520 - 40)
        win.move_language_picker_highlight(1)
        compare(win.language_picker_highlight, 0)
        compare(win.language_picker_scroll, 0)
        win.venue_running = true
        win.select_language_option(4)
        verify(win.language_picker_open)
        win.venue_running = false
        win.select_language_option(4)
        compare(bridge.calls, ["change_venue_setting(4, 4)"])
        verify(!win.language_picker_open)
    }

    function test_venue_mode_without_a_choice_highlights_the_first_row() {
        const win = make_root({ active_page: 2, venue_source_languages: ["a", "b"],
                                venue_source_language_index: -1 })
        win.toggle_language_picker(0)
        compare(win.language_picker_highlight, 0)
    }

    function test_button_mode_highlights_the_direction_data() {
        return [
            { tag: "side 0, zh-en", side: 0, direction: 0, highlight: 0, position: 0 },
            { tag: "side 1, zh-en", side: 1, direction: 0, highlight: 1, position: 1 },
            { tag: "side 1, en-zh", side: 1, direction: 1, highlight: 0, position: 0 },
        ]
    }

    function test_button_mode_highlights_the_direction(data) {
        const win = make_root({ direction_index: data.direction, other_language_choices: [0, 1], speak_language_choices: [0, 1],
                                language_picker_scroll: -55 })
        win.toggle_language_picker(data.side)
        compare(win.language_picker_highlight, data.highlight)
        compare(win.language_picker_position, data.position)
        compare(win.language_picker_scroll, 0)
    }

    function test_list_mode_opens_at_the_chosen_pair_row() {
        const win = make_root({ language_list_mode: true, language_pair_index: 2, target_language_position: 1,
                                other_language_choices: [0, 2], aux_number_list: [34, 89, 580] })
        win.toggle_language_picker(1)
        compare(win.language_picker_highlight, 2)
        compare(win.language_picker_position, 1)
        // The row at 580 ends at the bottom of the 520 px list.
        compare(win.language_picker_scroll, 520 - 580 - 55)
        win.move_language_picker_highlight(1)
        compare(win.language_picker_highlight, 0)
        // Row 0 at 34 is above the view: it comes to the top.
        compare(win.language_picker_scroll, -34)
        // Outside list mode the pair list does not scroll.
        win.language_list_mode = false
        win.scroll_to_language_pair_highlight()
        compare(win.language_picker_scroll, -34)
        win.move_language_picker_highlight(1)
        compare(win.language_picker_scroll, 0)
    }

    // Menus.

    function test_select_service_data() {
        return [
            { tag: "Gemini", service: 1, state: { signed_in: true }, calls: [], open: true, index: 0 },
            { tag: "OpenAI", service: 2, state: { signed_in: true }, calls: [], open: true, index: 0 },
            { tag: "out of range", service: 4, state: { signed_in: true }, calls: [], open: true, index: 0 },
            { tag: "signed out", service: 3, state: {}, calls: [], open: true, index: 0 },
            { tag: "translating", service: 3, state: { signed_in: true, translation_running: true }, calls: [],
              open: true, index: 0 },
            { tag: "Qwen", service: 3, state: { signed_in: true }, calls: ["change_service(3)"], open: false,
              index: 3 },
            { tag: "venue", service: 3, state: { signed_in: true, service_menu_on_venue: true },
              calls: ["change_venue_setting(2, 3)"], open: false, index: 0 },
        ]
    }

    function test_select_service(data) {
        const win = make_root(data.state)
        win.service_menu_open = true
        win.select_service(data.service)
        compare(bridge.calls, data.calls)
        compare(win.service_menu_open, data.open)
        compare(win.service_index, data.index)
    }

    function test_service_menu_keys_skip_what_cannot_be_chosen() {
        const win = make_root()
        const down = []
        for (let i = 0; i < 3; ++i) {
            win.move_service_menu_highlight(true)
            down.push(win.service_menu_highlight)
        }
        compare(down, [5, 3, 0])
        const up = []
        for (let i = 0; i < 3; ++i) {
            win.move_service_menu_highlight(false)
            up.push(win.service_menu_highlight)
        }
        compare(up, [3, 5, 0])
        // An unknown highlight counts as the settings entry.
        win.service_menu_highlight = 9
        win.move_service_menu_highlight(true)
        compare(win.service_menu_highlight, 3)
        // With nothing to choose the steps end after five.
        win.service_available = [false, false, false, false]
        win.service_menu_highlight = 0
        win.move_service_menu_highlight(false)
        compare(win.service_menu_highlight, 5)
    }

    function test_select_billing_mode() {
        const win = make_root({ signed_in: true, translation_running: true, service_menu_open: true })
        win.select_billing_mode(false)
        verify(win.service_menu_open)
        compare(bridge.calls, [])
        win.translation_running = false
        win.select_billing_mode(false)
        verify(!win.service_menu_open)
        compare(bridge.calls, ["change_billing_mode(false)"])
    }

    function test_select_node_preference_data() {
        return [
            { tag: "managed", node: 2, state: {}, chosen: true },
            { tag: "without managed access", node: 2, state: { managed_access: false }, chosen: false },
            { tag: "translating", node: 1, state: { translation_running: true }, chosen: false },
            { tag: "venue running", node: 1, state: { venue_running: true }, chosen: false },
            { tag: "out of range", node: 3, state: {}, chosen: false },
        ]
    }

    function test_select_node_preference(data) {
        const win = make_root(data.state)
        win.node_menu_open = true
        win.select_node_preference(data.node)
        compare(win.node_preference, data.chosen ? data.node : 0)
        compare(win.node_menu_open, !data.chosen)
        compare(bridge.calls, data.chosen ? ["change_node_preference(" + data.node + ")"] : [])
    }

    function test_select_voice_row_data() {
        return [
            { tag: "Doubao system voice", state: { voice_picker_target: 2 }, row: 1,
              calls: ["change_doubao_voice(1)"], after: { doubao_voice_index: 1, voice_picker_open: false } },
            { tag: "Doubao saved row 3", state: { voice_picker_target: 2,
                                                 doubao_voice_ids: ["", "a", "b", "saved-d"],
                                                 doubao_voice_labels: ["0", "1", "2", "3"] },
              row: 3, calls: ["select_saved_voice(true, \"saved-d\")"], after: { voice_picker_open: false } },
            { tag: "Qwen saved row 7", state: { voice_picker_target: 1,
                                               qwen_voice_ids: ["1", "2", "3", "4", "5", "6", "7", "saved-q"],
                                               qwen_voice_labels: ["1", "2", "3", "4", "5", "6", "7", "8"] },
              row: 7, calls: ["select_saved_voice(false, \"saved-q\")"], after: { qwen_voice_index: 0 } },
            { tag: "saved row beyond the ids", state: { voice_picker_target: 1,
                                                       qwen_voice_labels: ["1", "2", "3", "4", "5", "6", "7", "8"] },
              row: 7, calls: [], after: { voice_picker_open: false } },
            { tag: "Qwen clone row 6", state: { voice_picker_target: 1 }, row: 6,
              calls: ["change_qwen_voice(6)"], after: { qwen_voice_index: 6, voice_picker_open: false } },
            { tag: "meeting voice while translating", state: { voice_picker_target: 1, translation_running: true },
              row: 1, calls: [], after: { qwen_voice_index: 0, voice_picker_open: true } },
            { tag: "venue voice", state: { voice_picker_target: 4, venue_voices: ["a", "b"],
                                          translation_running: true },
              row: 1, calls: ["change_venue_setting(5, 1)"], after: { voice_picker_open: false } },
            { tag: "venue voice while the venue runs", state: { voice_picker_target: 4, venue_voices: ["a", "b"],
                                                               venue_running: true },
              row: 1, calls: [], after: { voice_picker_open: true } },
            { tag: "beyond the rows", state: { voice_picker_target: 4, venue_voices: ["a", "b"] }, row: 2,
              calls: [], after: { voice_picker_open: true } },
            { tag: "negative", state: { voice_picker_target: 1 }, row: -1, calls: [],
              after: { voice_picker_open: true } },
        ]
    }

    function test_select_voice_row(data) {
        const win = make_root(data.state)
        win.voice_picker_open = true
        win.select_voice_row(data.row)
        compare(bridge.calls, data.calls)
        expect(win, data.after)
    }

    function test_voice_list_scroll_in_a_short_window() {
        const win = make_root()
        win.current_window_height = 600
        win.voice_picker_highlight = 10
        win.scroll_to_voice_picker_highlight()
        compare(win.voice_picker_scroll, -34)
        win.voice_picker_highlight = 0
        win.scroll_to_voice_picker_highlight()
        compare(win.voice_picker_scroll, 0)
    }

    // The node menu's and the guide's handlers.

    function layer_item(win, label) {
        return RootItems.child_named(RootItems.child_named(win, "content_key_scope"), label).item
    }

    function content_has_keys(win) {
        return RootItems.child_named(win, "content_key_scope").activeFocus
    }

    function open_node_menu(win, highlight) {
        win.node_menu_highlight = highlight
        win.node_menu_open = true
        const menu = layer_item(win, "NodeMenu")
        menu.key_scope.forceActiveFocus()
        return menu
    }

    function test_node_menu_keys_stay_within_the_rows() {
        const win = make_root()
        open_node_menu(win, 2)
        keyClick(Qt.Key_Down)
        compare(win.node_menu_highlight, 2)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Up)
        compare(win.node_menu_highlight, 0)
        keyClick(Qt.Key_Down, Qt.ShiftModifier)
        compare(win.node_menu_highlight, 1)
        verify(win.node_menu_open)
    }

    function test_node_menu_choice_keys_data() {
        return [
            { tag: "Return", key: Qt.Key_Return },
            { tag: "keypad Enter", key: Qt.Key_Enter },
            { tag: "Space", key: Qt.Key_Space },
        ]
    }

    function test_node_menu_choice_keys(data) {
        const win = make_root()
        open_node_menu(win, 1)
        keyClick(data.key)
        compare(win.node_preference, 1)
        verify(!win.node_menu_open)
        compare(bridge.calls, ["change_node_preference(1)"])
        verify(content_has_keys(win))
    }

    function test_node_menu_return_while_running_keeps_the_menu_and_moves_the_keys() {
        const win = make_root({ translation_running: true })
        open_node_menu(win, 2)
        keyClick(Qt.Key_Return)
        verify(win.node_menu_open)
        compare(win.node_preference, 0)
        compare(bridge.calls, [])
        verify(content_has_keys(win))
    }

    function test_node_menu_escape_closes_and_other_keys_travel_on() {
        const win = make_root()
        const menu = open_node_menu(win, 0)
        verify(!menu.key_handler({ key: Qt.Key_A, text: "a" }))
        verify(win.node_menu_open)
        keyClick(Qt.Key_Escape)
        verify(!win.node_menu_open)
        verify(content_has_keys(win))
    }

    function test_node_menu_dismiss_and_row() {
        const win = make_root()
        open_node_menu(win, 0).dismiss_request()
        verify(!win.node_menu_open)
        verify(content_has_keys(win))
        open_node_menu(win, 0).row_request(2)
        compare(win.node_preference, 2)
        verify(!win.node_menu_open)
        compare(bridge.calls, ["change_node_preference(2)"])
        verify(content_has_keys(win))
    }

    function test_guide_done_and_skip() {
        const win = make_root({ is_windows: true, audio_setup_open: true })
        let page = layer_item(win, "DriverSetupPage")
        page.forceActiveFocus()
        page.setup_done_request()
        verify(!win.audio_setup_open)
        compare(bridge.calls, [])
        verify(content_has_keys(win))

        win.audio_setup_open = true
        page = layer_item(win, "DriverSetupPage")
        page.forceActiveFocus()
        page.setup_skip_request()
        verify(!win.audio_setup_open)
        compare(bridge.calls, ["confirm_audio_setup()"])
        verify(content_has_keys(win))
    }
}
