import QtQuick
import QtTest
import Kelvra.Ui
import "root_items.js" as RootItems

// The root's follow-ups to its own changes, on the real root with a bridge
// that records the callbacks. A reaction runs once the loop turns, so each
// check comes after `settle`.
TestCase {
    name: "RootReactions"
    width: 400
    height: 300
    // Focus needs a shown item.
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

    function make_root(values) {
        bridge = createTemporaryObject(bridge_component, this)
        const start = values || {}
        start.bridge = bridge
        return createTemporaryObject(root_component, this, start)
    }

    // A reaction's handler may queue another; a few turns end every chain.
    function settle() {
        for (let turn = 0; turn < 4; ++turn)
            wait(0)
    }

    function has_keys(win, scope_name) {
        return RootItems.child_named(win, scope_name).activeFocus
    }

    function cleanup() {
        Lang.select_language("")
    }

    // Every opening of the guide counts once, up to the largest int.
    function test_each_opening_of_the_guide_counts() {
        const win = make_root({ signed_in: true })
        compare(win.audio_setup_open_count, 0)
        win.audio_setup_open = true
        settle()
        compare(win.audio_setup_open_count, 1)
        win.audio_setup_open = false
        settle()
        compare(win.audio_setup_open_count, 1)
        win.audio_setup_open = true
        settle()
        compare(win.audio_setup_open_count, 2)
        win.audio_setup_open = false
        settle()
        win.audio_setup_open_count = 2147483647
        win.audio_setup_open = true
        settle()
        compare(win.audio_setup_open_count, 2147483647)
        // The program hears each opening and closing, for the audio it holds.
        compare(bridge.calls.filter(call => call.startsWith("audio_setup_shown")),
                ["audio_setup_shown(true)", "audio_setup_shown(false)", "audio_setup_shown(true)",
                 "audio_setup_shown(false)", "audio_setup_shown(true)"])
    }

    function test_start_values_fire_nothing() {
        const win = make_root({ signed_in: true, translation_running: true, active_page: 2,
                                monitor_panel_open: true })
        settle()
        compare(bridge.calls, [])
        verify(win.monitor_panel_open)
    }

    function test_a_change_undone_before_the_loop_turns_runs_nothing() {
        const win = make_root()
        win.creation_page_open = true
        win.creation_page_open = false
        win.active_page = 2
        win.active_page = 0
        settle()
        compare(bridge.calls, [])
    }

    function test_several_changes_give_one_run_with_the_latest_value() {
        const win = make_root({ signed_in: true })
        win.active_page = 1
        win.active_page = 2
        settle()
        compare(bridge.calls, ["main_page_changed(2)", "poll_account()"])
    }

    // The program drops a waiting start itself where it signs out: the
    // window only closes the node menu.
    function test_sign_out_closes_the_node_menu_and_calls_nothing() {
        const win = make_root({ signed_in: true })
        RootItems.assign(win, { meeting_start_state: 1, audio_preparing: true, node_menu_open: true })
        win.signed_in = false
        settle()
        compare(bridge.calls, [])
        verify(!win.node_menu_open)
    }

    function test_page_changes_data() {
        return [
            { tag: "records to meeting", from: 1, to: 0, signed_in: true, calls: ["main_page_changed(0)"] },
            { tag: "meeting to records", from: 0, to: 1, signed_in: true, calls: ["main_page_changed(1)"] },
            { tag: "to venue signed in", from: 0, to: 2, signed_in: true,
              calls: ["main_page_changed(2)", "poll_account()"] },
            { tag: "to venue signed out", from: 1, to: 2, signed_in: false, calls: ["main_page_changed(2)"] },
        ]
    }

    function test_page_changes(data) {
        const win = make_root({ signed_in: data.signed_in, active_page: data.from })
        RootItems.assign(win, { service_menu_open: true, language_picker_open: true, voice_picker_open: true,
                      key_dialog_for_venue: true })
        settle()
        bridge.clear()
        win.active_page = data.to
        settle()
        compare(bridge.calls, data.calls)
        verify(!win.service_menu_open)
        verify(!win.language_picker_open)
        verify(!win.voice_picker_open)
        verify(!win.key_dialog_for_venue)
        verify(has_keys(win, "content_key_scope"))
    }

    function test_voice_picker_highlights_its_selection_within_the_rows_data() {
        return [
            { tag: "beyond three rows", rows: ["a", "b", "c"], selected: 7, highlight: 2 },
            { tag: "no rows", rows: [], selected: 7, highlight: 0 },
            { tag: "below the rows", rows: ["a", "b"], selected: -3, highlight: 0 },
            { tag: "within", rows: ["a", "b", "c"], selected: 1, highlight: 1 },
        ]
    }

    function test_voice_picker_highlights_its_selection_within_the_rows(data) {
        const win = make_root()
        RootItems.assign(win, { voice_picker_target: 4, venue_voices: data.rows, venue_voice_index: data.selected,
                      voice_picker_scroll: -80 })
        win.voice_picker_open = true
        settle()
        compare(win.voice_picker_highlight, data.highlight)
        compare(win.voice_picker_scroll, 0)
        verify(has_keys(win, "voice_picker_key_scope"))
    }

    function test_voice_picker_closing_hands_the_keys_back() {
        const win = make_root()
        win.voice_picker_target = 3
        win.voice_picker_open = true
        settle()
        win.voice_picker_open = false
        settle()
        compare(win.picker_focus_request, 1)
        win.voice_picker_target = 1
        win.voice_picker_open = true
        settle()
        win.voice_picker_open = false
        settle()
        compare(win.picker_focus_request, 1)
        verify(has_keys(win, "content_key_scope"))
    }

    function test_opening_the_settings_keeps_the_key_dialogs_service_while_it_is_open_data() {
        return [
            { tag: "editor open", editor: true, for_venue: true },
            { tag: "editor closed", editor: false, for_venue: false },
        ]
    }

    function test_opening_the_settings_keeps_the_key_dialogs_service_while_it_is_open(data) {
        const win = make_root()
        RootItems.assign(win, { personal_key_editor_open: data.editor, key_dialog_for_venue: true,
                                monitor_panel_open: true, device_picker_for_venue: true,
                                service_menu_on_venue: true, language_picker_open: true })
        settle()
        win.settings_open = true
        settle()
        compare(win.key_dialog_for_venue, data.for_venue)
        verify(!win.monitor_panel_open)
        verify(!win.device_picker_for_venue)
        verify(!win.service_menu_on_venue)
        verify(!win.language_picker_open)
    }

    function test_closing_the_monitor_twice_saves_once() {
        const win = make_root()
        win.speak_monitor_volume_percent = 55
        win.monitor_panel_open = true
        settle()
        win.monitor_panel_open = false
        settle()
        win.monitor_panel_open = false
        settle()
        compare(bridge.calls, ["save_speak_monitor_volume(55)"])
    }

    function test_the_example_opened_while_not_allowed_closes_again() {
        const win = make_root()
        verify(!win.meeting_app_example_allowed)
        // The start state's own follow-ups first.
        settle()
        const focused = win.Window.activeFocusItem
        win.meeting_app_example_open = true
        settle()
        verify(!win.meeting_app_example_open)
        // The example never showed: the keys stay where they were.
        compare(win.Window.activeFocusItem, focused)

        win.is_windows = true
        win.meeting_app_example_open = true
        settle()
        verify(win.meeting_app_example_open)
        win.meeting_app_example_length_2 = 30
        win.active_page = 2
        settle()
        verify(!win.meeting_app_example_open)
        compare(win.meeting_app_example_length_2, 0)
    }

    function test_stopping_reports_only_the_stop() {
        const win = make_root({ translation_running: true })
        bridge.actions = { stop_translation: () => { win.translation_running = false } }
        win.toggle_translation()
        compare(bridge.calls, ["stop_translation()"])
        settle()
        // The program follows up the end where it writes it.
        compare(bridge.calls, ["stop_translation()"])
    }

    // The program prepares its own sign-in screen where it signs out.
    function test_sign_in_required_closes_every_popup() {
        const win = make_root()
        const popups = { settings_open: true, sign_in_dialog_open: true, service_menu_open: true,
                         language_picker_open: true, device_picker_open: true, voice_picker_open: true,
                         personal_key_editor_open: true, meeting_app_example_open: true }
        RootItems.assign(win, popups)
        RootItems.assign(win, { sign_in_dialog_mode: 2, key_input_text: "sk-typed", audio_setup_open: true })
        settle()
        bridge.clear()
        win.startup_complete = true
        settle()
        for (const name in popups)
            verify(!win[name], name)
        compare(win.sign_in_dialog_mode, 0)
        compare(win.key_input_text, "")
        compare(bridge.calls, [])
        // The open guide is asked to take the keys, on either change.
        compare(win.audio_setup_focus_request, 1)
        win.signed_in = true
        settle()
        compare(win.audio_setup_focus_request, 2)
    }

    function test_the_guides_focus_request_stays_at_the_largest_int() {
        const win = make_root({ audio_setup_open: true, audio_setup_focus_request: 2147483647 })
        win.startup_complete = true
        settle()
        compare(win.audio_setup_focus_request, 2147483647)
    }

    function test_opening_the_picker_prepares_it_twice_with_one_result() {
        const win = make_root({ four_chip_layout: true, language_chip_rows: [0, 1, 14, 0],
                                input_language_rows: Array(20).fill("语言") })
        win.current_window_height = 900
        win.open_service_menu(2)
        const highlight = win.language_picker_highlight
        const scroll = win.language_picker_scroll
        compare(highlight, 14)
        // 420 px less 14 shows rows up to 406: row 14 ends at 600.
        compare(scroll, 406 - 560 - 40)
        settle()
        compare(win.language_picker_highlight, highlight)
        compare(win.language_picker_scroll, scroll)
        verify(has_keys(win, "language_picker_key_scope"))
        win.language_picker_open = false
        settle()
        verify(has_keys(win, "content_key_scope"))
    }

    // One row per remaining reaction: the writes that start it, then what
    // it leaves.
    function test_each_reaction_data() {
        return [
            { tag: "device picker opens", start: { device_picker_scroll: -40, microphone_index: 3 },
              change: { device_picker_open: true },
              expect: { device_picker_highlight: 3, device_picker_scroll: 0 }, keys: "device_picker_key_scope" },
            { tag: "four chips change",
              start: { language_picker_slot_mode: true, language_picker_open: true,
                       dropdown_open_flags: [true, false, false, false, false, false, false, true] },
              change: { four_chip_layout: true },
              expect: { language_picker_open: false,
                        dropdown_open_flags: [false, false, false, false, false, false, false, false] } },
            { tag: "key editor opens",
              start: { key_dialog_error: "bad", key_input_text: "sk", qwen_workspace_id_text: "ws-1" },
              change: { personal_key_editor_open: true },
              expect: { key_dialog_error: "", key_input_text: "", workspace_id_draft: "ws-1" } },
            { tag: "service changes", start: { voice_picker_open: true, voice_settings_message: "saved",
                                                service_change_reset_length: 12 },
              change: { service_index: 3 },
              expect: { voice_picker_open: false, voice_settings_message: "", service_change_reset_length: 0 } },
            { tag: "service menu opens on the venue", start: { service_menu_on_venue: true, venue_provider_index: 3 },
              change: { service_menu_open: true },
              expect: { service_menu_highlight: 3 }, keys: "service_menu_key_scope" },
            { tag: "translation starts", start: { node_menu_open: true, language_picker_slot_mode: true,
                                                   language_picker_open: true },
              change: { translation_running: true },
              expect: { node_menu_open: false, language_picker_open: false } },
            { tag: "settings close", start: { settings_open: true, settings_expanded_row: 2, voice_picker_open: true,
                                               voice_picker_in_settings: true, tab_focus_request: 4,
                                               voice_manager_open: true },
              change: { settings_open: false },
              expect: { settings_expanded_row: -1, voice_picker_open: false, voice_picker_in_settings: false,
                        tab_focus_request: 0, voice_manager_open: false },
              calls: ["voice_manager_closed()"] },
            { tag: "settings page changes", start: { settings_expanded_row: 2, voice_picker_open: true,
                                                      voice_picker_in_settings: true, voice_picker_target: 2 },
              change: { settings_page: 1 },
              expect: { settings_expanded_row: -1, voice_picker_open: false, voice_picker_in_settings: false,
                        voice_picker_target: 0 } },
            { tag: "creation page opens", start: {}, change: { creation_page_open: true }, expect: {},
              calls: ["creation_page_opened()"] },
            { tag: "voice manager opens", start: {}, change: { voice_manager_open: true },
              expect: { voice_manager_seen: true } },
            { tag: "reference page closes", start: { reference_page_open: true, creation_page_open: true },
              change: { reference_page_open: false }, expect: { creation_page_open: false },
              calls: ["creation_page_closed()", "reference_page_closed()"] },
            { tag: "reference page opens", start: {}, change: { reference_page_open: true }, expect: {},
              calls: ["reference_page_opened()"] },
        ]
    }

    // Closed by the user, the program hears it once; closed by the program,
    // the window calls nothing.
    function test_voice_manager_closes() {
        const win = make_root()
        win.voice_manager_open = true
        settle()
        bridge.clear()
        win.close_voice_manager()
        win.close_voice_manager()
        settle()
        compare(bridge.calls, ["voice_manager_closed()"])
        verify(!win.voice_manager_open)
        win.voice_manager_open = true
        settle()
        bridge.clear()
        win.voice_manager_open = false
        settle()
        compare(bridge.calls, [])
    }

    function test_each_reaction(data) {
        const win = make_root()
        RootItems.assign(win, data.start)
        settle()
        bridge.clear()
        RootItems.assign(win, data.change)
        settle()
        for (const name in data.expect)
            compare(win[name], data.expect[name], name)
        compare(bridge.calls, data.calls || [])
        if (data.keys)
            verify(has_keys(win, data.keys), data.keys)
    }

    function test_voice_picker_opening_in_the_settings_data() {
        return [
            { tag: "audio devices page", page: 1, service: 1, in_settings: true },
            { tag: "service page, Doubao", page: 0, service: 0, in_settings: true },
            { tag: "service page, Qwen", page: 0, service: 3, in_settings: true },
            { tag: "service page, other service", page: 0, service: 1, in_settings: false },
            { tag: "general page", page: 2, service: 0, in_settings: false },
        ]
    }

    function test_voice_picker_opening_in_the_settings(data) {
        const win = make_root()
        RootItems.assign(win, { settings_open: true, settings_page: data.page, service_index: data.service })
        settle()
        win.voice_picker_open = true
        settle()
        compare(win.voice_picker_in_settings, data.in_settings)
    }

    function test_globals_follow_the_window_flags() {
        const win = make_root()
        win.ui_english = true
        win.is_windows = true
        settle()
        verify(RuntimeText.english)
        verify(Platform.is_windows)
        win.ui_english = false
        win.is_windows = false
        settle()
        verify(!RuntimeText.english)
        verify(!Platform.is_windows)
    }
}
