#pragma once

#include <functional>
#include <string>

namespace kelvra::platform {

// Where the user key that protects the stored secrets stands.
enum class UserKeyState {
  Waiting,         // the keyring is being asked; an unlock or new-keyring prompt may be open
  Ready,           // the key can be read and written
  Locked,          // the keyring that holds it stays locked: nothing stored can be opened
  LockedNoPrompt,  // Locked, and asked again nothing on the bus could show its prompt
  Unanswered,      // Locked while its prompt has not answered in time; a later answer still counts
  InKeyFile,       // the keyring has no default collection (none made): the key lives in the key file
  NoService,       // no Secret Service answers: the key lives in the key file
};

inline bool is_locked(UserKeyState state) {
  return state == UserKeyState::Locked || state == UserKeyState::LockedNoPrompt || state == UserKeyState::Unanswered;
}
inline bool is_in_key_file(UserKeyState state) {
  return state == UserKeyState::InKeyFile || state == UserKeyState::NoService;
}

// Asks the keyring for the user key off the UI thread, so that a prompt
// never stands before the window or a quit. Protecting and opening secrets
// wait at this gate while it is Waiting. Every call returns at once; the
// implementation may be called from any thread.
class UserKeyGate {
 public:
  virtual ~UserKeyGate() = default;

  // Starts asking, once. `changed` runs on a thread of the gate's (or of a
  // caller that found the keyring locked again) after every change of
  // state: first Waiting, then the answer (Unanswered first where it takes
  // too long). It must not call back into the
  // gate's stop.
  virtual void start(std::function<void(UserKeyState)> changed) = 0;
  // Asks the keyring again, with its prompt: while locked (also while an
  // earlier prompt is unanswered, which is left open), to unlock; while
  // InKeyFile, for a new default keyring, into which the key file's key
  // then moves. Otherwise nothing.
  virtual void ask_again() = 0;
  // Ends the gate: waiters fail, and no change follows. A prompt that is
  // open stays the desktop's, for the user to answer or not; nothing waits
  // for it. Afterwards the gate stays closed.
  virtual void stop() = 0;
  // The key file's path as the user reads it, for the key file's states.
  virtual std::string key_file_text() const = 0;
};

}  // namespace kelvra::platform
