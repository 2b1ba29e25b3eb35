.pragma library

// Where the meeting's start stands, by its `meeting_start_state` number
// (the program's api::MeetingStartState). Only the program moves it.

const idle = 0
const preflight = 1
const device_refresh = 2
const pending = 3
const running = 4
const stopping = 5

// A start waits for the audio preflight or the device refresh after it.
function waits_for_audio(state) {
    return state === preflight || state === device_refresh
}
