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
// the key, or a new default keyring where the service has none. The
// answer: Ready (unlocked, or no service at all: the key file serves),
// Locked (the unlock declined or impossible) or InKeyFile (no default
// keyring, none made). While Locked it looks every `recheck` whether the
// desktop unlocked it meanwhile, and prompts again on ask_again.
//
// stop cancels whatever call is open through the gate's cancel, which the
// store also hands to its own keyring calls, and waits for the thread at
// most `stop_wait`: libsecret waits for the service to confirm a dismissed
// prompt, and a service that never does (one that died meanwhile) must not
// keep the program from ending. A thread left behind then only holds the
// gate's shared state and never calls back.
class KeyringUserKeyGate final : public UserKeyGate {
 public:
  explicit KeyringUserKeyGate(const Environment& environment,
                              std::chrono::milliseconds recheck = std::chrono::seconds(2),
                              std::chrono::milliseconds stop_wait = std::chrono::milliseconds(500));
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

}  // namespace kelvra::platform
