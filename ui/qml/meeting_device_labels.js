.pragma library

// Whether the meeting device labels name a device (drawn in monospace, as
// device names are) or are phrases: a missing device, a gone sound server,
// or on the speaker's side a meeting heard another way than the meeting bus.

function microphone_is_name(win) {
    return !win.virtual_devices_missing && !win.sound_server_down
}

function speaker_is_name(win) {
    return win.listen_via_meeting_bus && microphone_is_name(win)
}
