.pragma library

// How a start button is drawn, by its `meeting_start_look` or
// `venue_start_look` number (the program's api::StartLook). The program
// picks the look with the label; this only names its icon and colour.

const start = 0
const ready = 1
const cancel = 2
const stop = 3
const retry = 4
const unavailable = 5
const remedy = 6

// The ready label carries its own triangle; a start the account cannot make
// now carries none.
function icon(look) {
    switch (look) {
    case cancel: return "close"
    case stop: return "stop"
    case retry: return "refresh"
    case ready:
    case unavailable: return ""
    default: return "play"
    }
}

function variant(look) {
    switch (look) {
    case cancel:
    case unavailable: return "secondary"
    case stop: return "dark"
    default: return "primary"
    }
}

// A press opens what the start lacks (the key, the sign-in) instead.
function opens_remedy(look) {
    return look === remedy
}
