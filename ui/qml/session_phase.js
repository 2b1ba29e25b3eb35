.pragma library

// What the meeting's status line says about the session, by its
// `session_phase` number (the program's api::SessionPhase). The program and
// the start control write it with the status; the bindings read it, never
// the status words.

const idle = 0
const connecting = 1
const running = 2
const stopped = 3
const failed = 4
