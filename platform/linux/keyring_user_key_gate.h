#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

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
// desktop unlocked it meanwhile, and prompts again on ask_again. stop
// cancels whatever call is open through the gate's cancel, which the store
// also hands to its own keyring calls.
class KeyringUserKeyGate final : public UserKeyGate {
 public:
  explicit KeyringUserKeyGate(const Environment& environment,
                              std::chrono::milliseconds recheck = std::chrono::seconds(2));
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
  const KeyringCancel& cancel() const { return cancel_; }

 private:
  void run();
  void settle(KeyringPrompt prompt);
  void publish(UserKeyState state) const;

  const Environment& environment_;
  const std::chrono::milliseconds recheck_;
  SecretServiceKeyring keyring_;
  KeyringCancel cancel_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;  // state, ask_again or stop
  mutable UserKeyState state_ = UserKeyState::Ready;
  bool started_ = false;
  bool asked_again_ = false;
  bool stopping_ = false;
  bool told_key_file_ = false;
  std::function<void(UserKeyState)> on_change_;
  std::thread thread_;
};

}  // namespace kelvra::platform
