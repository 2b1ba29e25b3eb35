#pragma once

#include <memory>
#include <optional>
#include <stop_token>

#include "app/controller/program_window.h"
#include "base/environment.h"
#include "platform/linux/single_instance.h"

namespace kelvra::app::controller {

// The start's place among the user's programs, decided before anything
// opens: the one instance (holding the guard), or a second start that
// handed over to the running one and ends with `exit_code`: 0 once that one
// confirmed (its line says whether the window is shown or, where the
// platform decides, asked for), 1 when it did not answer. Without a usable runtime folder the
// program runs unguarded, with a KELVRA_INSTANCE line saying why.
struct ProgramInstance {
  std::shared_ptr<platform::InstanceGuard> guard;
  std::optional<int> exit_code;
};

// The second start carries what the launcher gave it to the running
// program: the Wayland activation token (XDG_ACTIVATION_TOKEN) and the X11
// startup id (DESKTOP_STARTUP_ID); its lines follow the terminal's locale.
// Blocks up to 5 s for the answer, and a start made while that program ends
// until it has gone (then this one is the instance); `quit` ends the waits,
// and the start with 0. Main thread.
ProgramInstance claim_program_instance(const Environment& environment, std::stop_token quit);

// Shows `window` whenever a later start asks (each request a
// "KELVRA_INSTANCE" line on standard output). Requests run on the window's
// UI thread while its event loop runs, which `window` outlives; the guard
// stops serving before the loop's owner goes (stop_serving). A start is
// told "shown" (or "asked", as present says) only once the loop presented
// the window with no quit requested; from the quit on it is refused, and takes the lock once this
// program has gone.
void serve_show_requests(platform::InstanceGuard& guard, ProgramWindow& window, std::stop_token quit);

}  // namespace kelvra::app::controller
