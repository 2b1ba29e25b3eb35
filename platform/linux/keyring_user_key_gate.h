#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "base/environment.h"
#include "platform/linux/secret_service_keyring.h"
#include "platform/user_key_gate.h"

namespace kelvra::platform {

// The gate over the Secret Service, on its thread "kelvra-keyring". It
// asks once with the prompts allowed: an unlock of the keyring that holds
// the key, or a new default keyring where the service has none, unless the
// key file already holds the key (the user declined one before, or no
// keyring ran then). The answer: Ready (unlocked), NoService, Locked (the
// unlock declined or impossible) or InKeyFile (no default keyring); where
// none came within `unanswered_after`, Unanswered until it comes (a prompt
// the user leaves open, or a service that never completes it), and it is
// still taken then. While locked it looks every `recheck` whether the
// desktop unlocked it meanwhile, and prompts again on ask_again (also
// while an unanswered prompt stays open); asked again, an unlock that had
// no prompter to show its prompt on is LockedNoPrompt.
//
// Each call that may prompt runs on a thread "kelvra-unlock" of its own.
// stop cancels the calls that show no prompt (the store hands the gate's
// cancel to its own) and waits for the gate's thread at most `stop_wait`;
// a prompt that is open is left to the desktop, and its call to its
// thread, which then only holds the gate's shared state and never calls
// back.
class KeyringUserKeyGate final : public UserKeyGate {
 public:
  static constexpr std::chrono::milliseconds default_recheck = std::chrono::seconds(2);
  static constexpr std::chrono::milliseconds default_stop_wait = std::chrono::milliseconds(500);
  static constexpr std::chrono::milliseconds default_unanswered_after = std::chrono::seconds(30);

  explicit KeyringUserKeyGate(const Environment& environment, std::chrono::milliseconds recheck = default_recheck,
                              std::chrono::milliseconds stop_wait = default_stop_wait,
                              std::chrono::milliseconds unanswered_after = default_unanswered_after);
  ~KeyringUserKeyGate() override;
  KeyringUserKeyGate(const KeyringUserKeyGate&) = delete;
  KeyringUserKeyGate& operator=(const KeyringUserKeyGate&) = delete;

  void start(std::function<void(UserKeyState)> changed) override;
  void ask_again() override;
  void stop() override;
  std::string key_file_text() const override;

  // For the store: waits while Waiting, then the state; Waiting only once
  // the gate stopped. Returns Ready at once when the gate was never
  // started.
  UserKeyState wait_for_answer() const;
  // A call found the keyring locked although the gate held it unlocked
  // (locked again by the desktop): from now on Locked, and rechecked.
  void note_locked() const;
  const KeyringCancel& cancel() const;

  struct Shared;

 private:
  const std::chrono::milliseconds stop_wait_;
  std::shared_ptr<Shared> shared_;
};

// How long the program's gate waits for an answer before Unanswered: the
// default, or the milliseconds KELVRA_KEYRING_ANSWER_WAIT_MS names (1 to
// 30000, decimal digits only; anything else is the default), so a test or
// a trial need not wait the whole bound.
std::chrono::milliseconds keyring_answer_wait(const Environment& environment);

}  // namespace kelvra::platform
