import QtQuick
import QtTest
import Kelvra.Ui
import "root_items.js" as RootItems

// The device picker's functions and the audio setup guide's entry on the
// real root, with a bridge that records the callbacks.
TestCase {
    name: "DevicePicker"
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

    function make_root(values) {
        bridge = createTemporaryObject(bridge_component, this)
        const start = Object.assign({ bridge: bridge }, values || {})
        return createTemporaryObject(root_component, this, start)
    }

    function expect(win, values) {
        for (const name in values)
            compare(win[name], values[name], name)
    }

    function picker_scope(win) {
        return RootItems.child_named(win, "device_picker_key_scope")
    }

    // Opening.

    function test_open_data() {
        return [
            { tag: "microphone", state: {}, inputs: true, role: 1,
              after: { device_picker_inputs: true, device_picker_outputs: false, device_picker_for_venue: false },
              calls: ["refresh_audio_devices()"] },
            { tag: "playback device", state: {}, inputs: false, role: 2,
              after: { device_picker_inputs: false, device_picker_outputs: true },
              calls: ["refresh_audio_devices()"] },
            { tag: "listen source", state: {}, inputs: false, role: 5,
              after: { device_picker_inputs: false, device_picker_outputs: false },
              calls: ["refresh_audio_devices()"] },
            { tag: "venue input", state: { active_page: 2 }, inputs: true, role: 3,
              after: { device_picker_inputs: true, device_picker_for_venue: true },
              calls: ["refresh_venue_devices()"] },
        ]
    }

    function test_open(data) {
        const win = make_root(Object.assign({ microphone_index: 1, device_picker_scroll: -80 }, data.state))
        win.open_device_picker(data.inputs, data.role)
        expect(win, Object.assign({ device_picker_open: true, device_selection_dialog: true,
                                    device_picker_role: data.role, device_picker_scroll: 0 }, data.after))
        compare(win.device_picker_highlight, win.device_picker_selected_row)
        compare(bridge.calls, data.calls)
        verify(picker_scope(win).activeFocus)
    }

    function test_the_highlight_starts_on_the_chosen_row() {
        const win = make_root({ microphone_rows: ["关闭", "USB", "Built-in"], microphone_index: 2 })
        win.open_device_picker(true, 1)
        compare(win.device_picker_highlight, 2)
    }

    function test_the_same_role_again_closes_another_role_switches() {
        const win = make_root()
        win.open_device_picker(true, 1)
        win.open_device_picker(false, 2)
        expect(win, { device_picker_open: true, device_picker_role: 2, device_picker_outputs: true })
        win.open_device_picker(false, 2)
        verify(!win.device_picker_open)
        compare(bridge.calls, ["refresh_audio_devices()", "refresh_audio_devices()"])
    }

    function test_refused_openings_change_nothing_data() {
        const open_for_5 = { device_picker_open: true, device_selection_dialog: true, device_picker_role: 5,
                             device_picker_inputs: false, device_picker_highlight: 1 }
        return [
            { tag: "role 5 while translating", state: Object.assign({ translation_running: true }, open_for_5),
              role: 5 },
            { tag: "role 6 while the venue runs", state: { venue_running: true }, role: 6 },
            { tag: "role 6 while audio is prepared", state: { audio_preparing: true }, role: 6 },
            { tag: "venue page while it runs", state: { active_page: 2, venue_running: true }, role: 3 },
        ]
    }

    function test_refused_openings_change_nothing(data) {
        const win = make_root(data.state)
        const before = { device_picker_open: win.device_picker_open, device_picker_role: win.device_picker_role,
                         device_picker_for_venue: false, device_picker_highlight: win.device_picker_highlight }
        win.open_device_picker(false, data.role)
        expect(win, before)
        compare(bridge.calls, [])
    }

    // A device role is not refused by a running session.
    function test_a_device_role_opens_while_translating() {
        const win = make_root({ translation_running: true })
        win.open_device_picker(true, 1)
        verify(win.device_picker_open)
    }

    // Choosing a row.

    function test_rows_out_of_range_change_nothing_data() {
        return [{ tag: "-1", row: -1 }, { tag: "the row count", row: 3 }]
    }

    function test_rows_out_of_range_change_nothing(data) {
        const win = make_root({ microphone_rows: ["关闭", "USB", "Built-in"], microphone_index: 1 })
        win.open_device_picker(true, 1)
        bridge.clear()
        win.select_device_row(data.row)
        expect(win, { device_picker_open: true, microphone_index: 1 })
        compare(bridge.calls, [])
    }

    function test_choices_data() {
        return [
            { tag: "microphone", inputs: true, role: 1, row: 2, member: "microphone_index",
              calls: ["change_microphone(2)"] },
            { tag: "playback device", inputs: false, role: 4, row: 1, member: "output_index",
              calls: ["change_playback_device(1)"] },
            { tag: "listen source", inputs: false, role: 5, row: 1, member: "source_index",
              calls: ["connect_listen_source(1)"] },
        ]
    }

    // The index is written before the callback runs.
    function test_choices(data) {
        const win = make_root({ microphone_rows: ["关闭", "USB", "Built-in"],
                                output_devices: ["系统默认", "Headphones"] })
        win.open_device_picker(data.inputs, data.role)
        let seen = -1
        const callback = data.calls[0].split("(")[0]
        bridge.actions = { [callback]: () => { seen = win[data.member] } }
        bridge.clear()
        win.select_device_row(data.row)
        compare(seen, data.row)
        compare(win[data.member], data.row)
        compare(bridge.calls, data.calls)
        verify(!win.device_picker_open)
    }

    function test_listen_route_choice_data() {
        return [
            { tag: "cable row", ready: true, row: 0, rows: 2, call: "use_hifi_cable_route()" },
            { tag: "capture row", ready: true, row: 1, rows: 2, call: "select_listen_source()" },
            { tag: "cable not ready", ready: false, row: 0, rows: 1, call: "select_listen_source()" },
        ]
    }

    function test_listen_route_choice(data) {
        const win = make_root({ hifi_cable_ready: data.ready })
        win.open_device_picker(false, 6)
        compare(win.device_picker_rows.length, data.rows)
        compare(win.device_picker_rows[data.rows - 1], win.headphones_capture_label)
        if (data.ready)
            compare(win.device_picker_rows[0], "Hi-Fi Cable")
        bridge.clear()
        win.select_device_row(data.row)
        compare(bridge.calls, [data.call])
        verify(!win.device_picker_open)
    }

    // The route's current row: the cable while the meeting bus is heard.
    function test_listen_route_selected_row() {
        const win = make_root({ hifi_cable_ready: true, listen_via_meeting_bus: false })
        win.open_device_picker(false, 6)
        compare(win.device_picker_highlight, 1)
        win.listen_via_meeting_bus = true
        compare(win.device_picker_selected_row, 0)
    }

    function test_busy_session_keeps_the_listen_choices_data() {
        return [
            { tag: "source while translating", role: 5, busy: { translation_running: true } },
            { tag: "route while audio is prepared", role: 6, busy: { audio_preparing: true } },
        ]
    }

    function test_busy_session_keeps_the_listen_choices(data) {
        const win = make_root({ hifi_cable_ready: true, source_index: 0 })
        win.open_device_picker(false, data.role)
        RootItems.assign(win, data.busy)
        bridge.clear()
        win.select_device_row(1)
        verify(win.device_picker_open)
        compare(win.source_index, 0)
        compare(bridge.calls, [])
    }

    function test_venue_rows() {
        const win = make_root({ active_page: 2, venue_input_devices: ["A", "B"], venue_output_devices: ["C", "D"] })
        win.open_device_picker(false, 4)
        win.venue_running = true
        bridge.clear()
        win.select_device_row(1)
        verify(win.device_picker_open)
        compare(bridge.calls, [])

        win.venue_running = false
        win.select_device_row(1)
        compare(bridge.calls, ["change_venue_setting(1, 1)"])
        verify(!win.device_picker_open)

        win.open_device_picker(true, 3)
        bridge.clear()
        win.select_device_row(0)
        compare(bridge.calls, ["change_venue_setting(0, 0)"])
    }

    // Detecting again.

    function test_redetect_data() {
        return [
            { tag: "idle", state: {}, detects: true },
            { tag: "refreshing", state: { devices_refreshing: true }, detects: false },
            { tag: "preparing audio", state: { audio_preparing: true }, detects: false },
        ]
    }

    function test_redetect(data) {
        const win = make_root(Object.assign({ device_detection_result: "old" }, data.state))
        win.redetect_audio_devices()
        compare(win.device_detection_result, data.detects ? "" : "old")
        // The program marks the detection pending as it asks.
        compare(bridge.calls, data.detects ? ["start_device_detection()"] : [])
    }

    // The audio setup guide.

    function test_open_audio_setup_data() {
        return [
            { tag: "cable present", missing: false, variant: 1 },
            { tag: "cable missing", missing: true, variant: 0 },
        ]
    }

    function test_open_audio_setup(data) {
        const win = make_root({ is_windows: true, hifi_cable_missing: data.missing, device_picker_open: true,
                                voice_picker_open: true })
        win.open_audio_setup(3)
        expect(win, { audio_setup_open: true, audio_setup_step: 3, audio_setup_cable_variant: data.variant,
                      device_picker_open: false, voice_picker_open: false })
    }

    function test_open_audio_setup_needs_the_guide_system() {
        const win = make_root({ is_windows: false, device_picker_open: true, voice_picker_open: true,
                                audio_setup_step: 1 })
        win.open_audio_setup(3)
        expect(win, { audio_setup_open: false, audio_setup_step: 1, audio_setup_cable_variant: 0,
                      device_picker_open: true, voice_picker_open: true })
    }
}
