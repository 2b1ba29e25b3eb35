#pragma once

#include <functional>
#include <string>

namespace kelvra::platform {

// Where the user key that protects the stored secrets stands.
enum class UserKeyState {
  Waiting,    // the keyring is being asked; an unlock or new-keyring prompt may be open
  Ready,      // the key can be read and written
  Locked,     // the keyring that holds it stays locked: nothing stored can be opened
  InKeyFile,  // the keyring has no collection to hold it: the key lives in the key file
};

// Asks the keyring for the user key off the UI thread, so that a prompt
// never stands before the window or a quit. Protecting and opening secrets
// wait at this gate while it is Waiting. Every call returns at once; the
// implementation may be called from any thread.
class UserKeyGate {
 public:
  virtual ~UserKeyGate() = default;

  // Starts asking, once. `changed` runs on a thread of the gate's (or of a
  // caller that found the keyring locked again) after every change of
  // state: first Waiting, then the answer. It must not call back into the
  // gate's stop.
  virtual void start(std::function<void(UserKeyState)> changed) = 0;
  // While Locked: asks the keyring to unlock again, which may prompt.
  virtual void ask_again() = 0;
  // Dismisses a pending prompt and ends the gate's thread; waiters fail.
  // Afterwards the gate stays closed.
  virtual void stop() = 0;
  // The key file's path as the user reads it, for InKeyFile.
  virtual std::string key_file_text() const = 0;
};

}  // namespace kelvra::platform
