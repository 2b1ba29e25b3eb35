#pragma once

#include <string>
#include <vector>

#include "app/controller/main_program.h"
#include "app/controller/startup_parts.h"

namespace kelvra::app::controller {

// The main routine of `kelvra`: builds every long-lived object in start-up
// order, opens the window in the state the settings and devices give, runs
// the event loop until the window closes (or `parts.quit` ends it: SIGINT
// or SIGTERM, also during the start, which then returns 0 at once),
// gives the session loop Timings::shutdown_confirm_wait to save the usage,
// closes the history and releases everything. While the loop runs, a later
// start's request shows the window (parts.instance); a display that goes
// away for good takes the same shut-down and ends the process with 0.
// Returns the exit code: 0, or the listing mode's for "--list-audio-devices". A window that cannot be
// made, a session thread that cannot start and an event loop that fails end
// the process with status 1. Threads it leaves running (the session thread,
// the start-up account refresh) may still use `parts`: the caller ends the
// process without returning from main (no static destructors run under
// them). Main thread, which becomes the UI thread.
int run_kelvra(std::vector<std::string> arguments, StartupParts& parts);

// The start-up of run_kelvra up to the event loop: every object built, the
// window in its start state, the session thread running. Its reads of the
// sound server share Timings::startup_server_wait; the window says when
// the server did not answer in that time. None once `parts.quit` was
// requested during it: it ends between two steps.
std::unique_ptr<MainProgram> start_main_program(std::vector<std::string> arguments, StartupParts& parts);

// The shut-down of run_kelvra after the event loop, up to the release of
// the objects (which is the caller's).
void shut_down_main_program(MainProgram& program);

}  // namespace kelvra::app::controller
