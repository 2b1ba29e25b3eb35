#pragma once

namespace kelvra::app::controller {

struct MainProgram;

// Follows the user key's gate (without one there is nothing to follow):
// what the window says of the keyring, the stored personal keys read once
// the key is there, and the stored sign-in read then, and again after each
// unlock while nobody is signed in. Installs the "ask again" handler (one
// that does nothing without a gate). The reads run on the gate's thread;
// the window is written on the UI thread.
// UI thread, once, after the account and the personal keys are built.
void follow_user_key(MainProgram& program);

}  // namespace kelvra::app::controller
