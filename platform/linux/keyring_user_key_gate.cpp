#include "platform/linux/keyring_user_key_gate.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "base/log.h"
#include "platform/linux/user_key_path.h"

namespace kelvra::platform {

// What the gate's thread uses: it may outlive the gate (see stop).
struct KeyringUserKeyGate::Shared {
  Shared(const Environment& environment, std::chrono::milliseconds recheck, std::string key_file)
      : recheck(recheck), keyring(environment), key_file(std::move(key_file)) {}

  void run();
  void settle(KeyringPrompt prompt);
  void publish(UserKeyState state);

  const std::chrono::milliseconds recheck;
  const SecretServiceKeyring keyring;
  const std::string key_file;
  KeyringCancel cancel;

  std::mutex mutex;
  std::condition_variable changed;  // state, ask_again, stop or the thread's end
  UserKeyState state = UserKeyState::Ready;
  bool started = false;
  bool asked_again = false;
  bool stopping = false;
  bool finished = false;
  bool stop_waited = false;
  bool told_key_file = false;
  std::function<void(UserKeyState)> on_change;
};

namespace {

// The key file as the user reads it; empty without HOME or XDG_DATA_HOME.
std::string key_file_of(const Environment& environment) {
  auto path = user_key_path(environment);
  return path ? path->string() : std::string();
}

}  // namespace

KeyringUserKeyGate::KeyringUserKeyGate(const Environment& environment, std::chrono::milliseconds recheck,
                                       std::chrono::milliseconds stop_wait)
    : stop_wait_(stop_wait),
      shared_(std::make_shared<Shared>(environment, recheck, key_file_of(environment))) {}

KeyringUserKeyGate::~KeyringUserKeyGate() { stop(); }

void KeyringUserKeyGate::start(std::function<void(UserKeyState)> changed) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->started || shared_->stopping) return;
    shared_->started = true;
    shared_->on_change = std::move(changed);
  }
  shared_->publish(UserKeyState::Waiting);
  // Detached from the start: stop waits for its end through `finished`.
  std::thread([shared = shared_] {
    ::pthread_setname_np(::pthread_self(), "kelvra-keyring");
    shared->run();
    std::lock_guard lock(shared->mutex);
    shared->finished = true;
    shared->changed.notify_all();
  }).detach();
}

void KeyringUserKeyGate::ask_again() {
  std::lock_guard lock(shared_->mutex);
  if (shared_->state != UserKeyState::Locked) return;
  shared_->asked_again = true;
  shared_->changed.notify_all();
}

void KeyringUserKeyGate::stop() {
  std::unique_lock lock(shared_->mutex);
  if (!shared_->stopping) {
    shared_->stopping = true;
    shared_->on_change = nullptr;
    shared_->changed.notify_all();
    lock.unlock();
    shared_->cancel.cancel();
    lock.lock();
  }
  // One wait in all, however often stop is called.
  if (!shared_->started || std::exchange(shared_->stop_waited, true)) return;
  if (!shared_->changed.wait_for(lock, stop_wait_, [this] { return shared_->finished; })) {
    log::failure("KELVRA_SECRETS the Secret Service did not end the dismissed prompt; the program goes on without it");
  }
}

std::string KeyringUserKeyGate::key_file_text() const { return shared_->key_file; }

UserKeyState KeyringUserKeyGate::wait_for_answer() const {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait(lock, [this] { return shared_->stopping || shared_->state != UserKeyState::Waiting; });
  return shared_->state;
}

void KeyringUserKeyGate::note_locked() const {
  {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->started || shared_->stopping || shared_->state != UserKeyState::Ready) return;
  }
  shared_->publish(UserKeyState::Locked);
}

const KeyringCancel& KeyringUserKeyGate::cancel() const { return shared_->cancel; }

void KeyringUserKeyGate::Shared::run() {
  settle(KeyringPrompt::Allowed);
  std::unique_lock lock(mutex);
  while (!stopping) {
    if (state != UserKeyState::Locked) {
      changed.wait(lock, [this] { return stopping || state == UserKeyState::Locked; });
      continue;
    }
    changed.wait_for(lock, recheck, [this] { return stopping || asked_again; });
    if (stopping) break;
    const bool asked = std::exchange(asked_again, false);
    lock.unlock();
    if (asked) publish(UserKeyState::Waiting);
    settle(asked ? KeyringPrompt::Allowed : KeyringPrompt::Never);
    lock.lock();
  }
}

void KeyringUserKeyGate::Shared::settle(KeyringPrompt prompt) {
  auto access = keyring.prepare(prompt, &cancel);
  if (cancel.cancelled()) return;
  UserKeyState answer = UserKeyState::Ready;
  if (!access) {
    // The calls that need the key meet the same fault and say it.
    log::failure("KELVRA_SECRETS {}", access.error().detail);
  } else if (*access == KeyringAccess::Locked) {
    answer = UserKeyState::Locked;
  } else if (*access == KeyringAccess::NoCollection) {
    answer = UserKeyState::InKeyFile;
  }
  {
    std::lock_guard lock(mutex);
    if (answer == UserKeyState::Locked && prompt == KeyringPrompt::Allowed) {
      log::status("KELVRA_SECRETS the keyring that holds the user key stays locked; the saved keys and the sign-in wait for it");
    }
    if (answer == UserKeyState::InKeyFile && !std::exchange(told_key_file, true)) {
      log::status("KELVRA_SECRETS the Secret Service has no keyring for the user key; it is kept in {}", key_file);
    }
    if (state == answer) return;
  }
  publish(answer);
}

void KeyringUserKeyGate::Shared::publish(UserKeyState next) {
  std::function<void(UserKeyState)> call;
  {
    std::lock_guard lock(mutex);
    if (stopping) return;
    state = next;
    call = on_change;
    changed.notify_all();
  }
  if (call) call(next);
}

}  // namespace kelvra::platform
