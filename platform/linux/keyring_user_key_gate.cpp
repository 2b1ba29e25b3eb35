#include "platform/linux/keyring_user_key_gate.h"

#include <pthread.h>

#include <utility>

#include "base/log.h"
#include "platform/linux/user_key_path.h"

namespace kelvra::platform {

KeyringUserKeyGate::KeyringUserKeyGate(const Environment& environment, std::chrono::milliseconds recheck)
    : environment_(environment), recheck_(recheck), keyring_(environment) {}

KeyringUserKeyGate::~KeyringUserKeyGate() { stop(); }

void KeyringUserKeyGate::start(std::function<void(UserKeyState)> changed) {
  {
    std::lock_guard lock(mutex_);
    if (started_ || stopping_) return;
    started_ = true;
    on_change_ = std::move(changed);
  }
  publish(UserKeyState::Waiting);
  thread_ = std::thread([this] {
    ::pthread_setname_np(::pthread_self(), "kelvra-keyring");
    run();
  });
}

void KeyringUserKeyGate::ask_again() {
  std::lock_guard lock(mutex_);
  if (state_ != UserKeyState::Locked) return;
  asked_again_ = true;
  changed_.notify_all();
}

void KeyringUserKeyGate::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  cancel_.cancel();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

std::string KeyringUserKeyGate::key_file_text() const {
  auto path = user_key_path(environment_);
  return path ? path->string() : std::string();
}

UserKeyState KeyringUserKeyGate::wait_for_answer() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || state_ != UserKeyState::Waiting; });
  return stopping_ && state_ == UserKeyState::Waiting ? UserKeyState::Waiting : state_;
}

void KeyringUserKeyGate::note_locked() const {
  {
    std::lock_guard lock(mutex_);
    if (!started_ || stopping_ || state_ != UserKeyState::Ready) return;
  }
  publish(UserKeyState::Locked);
}

void KeyringUserKeyGate::run() {
  settle(KeyringPrompt::Allowed);
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (state_ != UserKeyState::Locked) {
      changed_.wait(lock, [this] { return stopping_ || state_ == UserKeyState::Locked; });
      continue;
    }
    changed_.wait_for(lock, recheck_, [this] { return stopping_ || asked_again_; });
    if (stopping_) break;
    const bool asked = std::exchange(asked_again_, false);
    lock.unlock();
    if (asked) publish(UserKeyState::Waiting);
    settle(asked ? KeyringPrompt::Allowed : KeyringPrompt::Never);
    lock.lock();
  }
}

void KeyringUserKeyGate::settle(KeyringPrompt prompt) {
  auto access = keyring_.prepare(prompt, &cancel_);
  if (cancel_.cancelled()) return;
  UserKeyState answer = UserKeyState::Ready;
  if (!access) {
    // The calls that need the key meet the same fault and say it.
    log::failure("KELVRA_SECRETS {}", access.error().detail);
  } else if (*access == KeyringAccess::Locked) {
    answer = UserKeyState::Locked;
  } else if (*access == KeyringAccess::NoCollection) {
    answer = UserKeyState::InKeyFile;
  }
  if (answer == UserKeyState::InKeyFile && !std::exchange(told_key_file_, true)) {
    log::status("KELVRA_SECRETS the Secret Service has no keyring for the user key; it is kept in {}",
                key_file_text());
  }
  {
    std::lock_guard lock(mutex_);
    if (state_ == answer) return;
  }
  publish(answer);
}

void KeyringUserKeyGate::publish(UserKeyState state) const {
  std::function<void(UserKeyState)> changed;
  {
    std::lock_guard lock(mutex_);
    state_ = state;
    changed = on_change_;
    changed_.notify_all();
  }
  if (changed) changed(state);
}

}  // namespace kelvra::platform
