#pragma once

namespace kelvra::ui {

// SIGINT and SIGTERM end the program with exit code 0 at any moment: before
// the event loop runs they wait in a pipe, which the loop reads as soon as it
// starts and then quits. Call before anything that takes time (kelvra calls
// it before its static initialisers); a second call does nothing.
void install_quit_signal_handlers();

// Makes the running application's event loop quit when a signal arrived.
// UI thread, once the application object exists.
void watch_quit_signals();

}  // namespace kelvra::ui
