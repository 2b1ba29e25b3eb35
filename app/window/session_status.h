#pragma once

#include <string>

#include "api/main_window.h"

namespace kelvra::app::window {

// The meeting's status line: its words and the phase they report, written
// together, so that the window reads the phase and never the words.
void show_session_status(api::MainWindow& window, api::SessionPhase phase, std::string text);

// A status that reports no phase of its own (devices, settings, "ready"):
// Running while the meeting runs, else Idle.
void show_status_note(api::MainWindow& window, std::string text);

// The phase the status line reports now.
api::SessionPhase session_phase(const api::MainWindow& window);

}  // namespace kelvra::app::window
