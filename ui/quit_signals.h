#pragma once

#include <stop_token>

namespace kelvra::ui {

// SIGINT and SIGTERM end the program with exit code 0 at any moment: the
// handler only notes the signal in a pipe, and a thread of its own
// ("kelvra-quit-signals") turns it into the program's quit (see
// quit_signal_source). Call before anything that takes time (kelvra calls
// it before its static initialisers); a second call does nothing.
void install_quit_signal_handlers();

// The program's quit, requested as soon as SIGINT or SIGTERM arrives (one
// that came before this call included): every copy shares one stop state,
// so whatever takes its token (the sound-server clients, the start-up's
// waits, the hand-over to a running program) stops waiting then. Starts the
// watching thread on its first call. Any thread, after
// install_quit_signal_handlers.
std::stop_source quit_signal_source();

// Makes the application's event loop quit once the quit is requested, also
// when that was before the loop runs. UI thread, once the application
// object exists.
void watch_quit_signals();

}  // namespace kelvra::ui
