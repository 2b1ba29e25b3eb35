#pragma once

#include <string>

#include "api/main_window.h"

namespace kelvra::app::window {

// The meeting's status line: its words and the phase they report, written
// together, so that the window reads the phase and never the words.
void show_session_status(api::MainWindow& window, api::SessionPhase phase, std::string text);

// A status word that reports no phase of its own ("ready", "preparing
// audio"): Running while the meeting runs, else Idle. Notes a user must
// read go to the notice line instead: no screen shows this line's words.
void show_status_note(api::MainWindow& window, std::string text);

// After a change the user made: when it ended the meeting or its start
// (`ended`), `notice` (written in Chinese, shown in the window's language)
// says so on the notice line, else that line clears; the status goes back
// to ready.
void show_change_notice(api::MainWindow& window, bool ended, std::string notice);

// The phase the status line reports now.
api::SessionPhase session_phase(const api::MainWindow& window);

}  // namespace kelvra::app::window
