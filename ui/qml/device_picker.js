.pragma library
.import "root_lists.js" as RootLists
.import "root_numbers.js" as RootNumbers
.import "main_page.js" as MainPage

// The one device picker every device row of the screens opens, and the
// audio setup guide's entry. A request the state does not allow changes
// nothing; an index is written before its callback, so the picker's row
// follows the choice at once.

// Roles above this are the meeting's listen source and route choices,
// which a running or preparing session keeps.
const last_device_role = 4
const listen_route_role = 6

function session_busy(win) {
    return win.translation_running || win.venue_running || win.audio_preparing
}

function open(win, inputs, role) {
    inputs = !!inputs
    role = RootNumbers.to_int(role)
    if (win.active_page === MainPage.venue && win.venue_running)
        return
    if (role > last_device_role && session_busy(win))
        return
    win.device_picker_for_venue = win.active_page === MainPage.venue
    if (win.device_picker_open && win.device_selection_dialog && win.device_picker_role === role) {
        win.device_picker_open = false
        return
    }
    win.device_picker_inputs = inputs
    win.device_picker_outputs = role < 5 && !inputs
    win.device_selection_dialog = true
    win.device_picker_role = role
    // The lists are refreshed each time the picker opens.
    if (win.device_picker_for_venue)
        win.refresh_venue_devices()
    else
        win.refresh_audio_devices()
    win.device_picker_open = true
    win.device_picker_highlight = win.device_picker_selected_row
    win.device_picker_scroll = 0
}

function select_row(win, row) {
    row = RootNumbers.to_int(row)
    if (row < 0 || row >= RootLists.length(win.device_picker_rows))
        return
    const route_choice = win.device_selection_dialog && win.device_picker_role === listen_route_role
    if (win.device_selection_dialog && win.device_picker_role > last_device_role && session_busy(win))
        return
    if (route_choice) {
        if (row === 0 && win.hifi_cable_ready)
            win.use_hifi_cable_route()
        else
            win.select_listen_source()
    } else if (win.device_picker_for_venue) {
        if (win.venue_running)
            return
        win.change_venue_setting(win.device_picker_inputs ? 0 : 1, row)
    } else if (win.device_picker_inputs) {
        win.microphone_index = row
        win.change_microphone(row)
    } else if (win.device_picker_outputs) {
        win.output_index = row
        win.change_playback_device(row)
    } else {
        win.source_index = row
        win.connect_listen_source(row)
    }
    win.device_picker_open = false
}

function redetect(win) {
    if (win.devices_refreshing || win.audio_preparing)
        return
    win.device_detection_result = ""
    win.start_device_detection()
}

// The guide exists on the systems that need the cable installed; the
// sound server stands in for that here.
function open_audio_setup(win, step) {
    if (!win.is_windows)
        return
    win.audio_setup_step = RootNumbers.to_int(step)
    win.audio_setup_cable_variant = win.hifi_cable_missing ? 0 : 1
    win.device_picker_open = false
    win.voice_picker_open = false
    win.audio_setup_open = true
}
