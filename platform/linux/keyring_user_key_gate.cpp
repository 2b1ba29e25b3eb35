#include "platform/linux/keyring_user_key_gate.h"

#include <pthread.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "base/log.h"
#include "platform/linux/user_key_file.h"
#include "platform/linux/user_key_path.h"

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;

// The variables the keyring and the key file read, copied: the gate's
// thread may outlive the caller's environment while a prompt stays open.
class CopiedEnvironment final : public Environment {
 public:
  explicit CopiedEnvironment(const Environment& from) {
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "HOME"}) {
      if (auto value = from.get(name)) values_.emplace(name, std::move(*value));
    }
  }
  std::optional<std::string> get(std::string_view name) const override {
    auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

std::optional<fs::path> key_path_of(const Environment& environment) {
  auto path = user_key_path(environment);
  if (!path) return std::nullopt;
  return *path;
}

}  // namespace

// What the gate's thread uses: it may outlive the gate (see stop).
struct KeyringUserKeyGate::Shared {
  Shared(const Environment& from, std::chrono::milliseconds recheck, std::chrono::milliseconds unanswered_after)
      : recheck(recheck),
        unanswered_after(unanswered_after),
        environment(from),
        keyring(environment),
        key_path(key_path_of(environment)) {}

  void run(const std::shared_ptr<Shared>& self);
  KeyringPrompt first_prompt() const;
  void ask(const std::shared_ptr<Shared>& self, KeyringPrompt prompt, bool asked);
  void conclude(const Result<KeyringAccess>& access, KeyringPrompt prompt, bool asked, unsigned number);
  void settle(KeyringPrompt prompt, bool asked);
  UserKeyState answer_of(const Result<KeyringAccess>& access, KeyringPrompt prompt, bool asked);
  void move_key_file_into_keyring();
  void publish(UserKeyState state, unsigned for_ask = 0);

  const std::chrono::milliseconds recheck;
  const std::chrono::milliseconds unanswered_after;
  const CopiedEnvironment environment;
  const SecretServiceKeyring keyring;
  const std::optional<fs::path> key_path;  // none without HOME or XDG_DATA_HOME
  KeyringCancel cancel;

  std::mutex mutex;
  std::condition_variable changed;  // state, ask_again, an ask's answer, stop or the thread's end
  UserKeyState state = UserKeyState::Ready;
  bool started = false;
  bool asked_again = false;
  int asks_out = 0;  // calls that may show a prompt, each on a thread of its own
  unsigned latest_ask = 0;
  bool latest_answered = true;
  std::chrono::steady_clock::time_point latest_ask_unanswered_at;
  bool stopping = false;
  bool finished = false;
  bool stop_waited = false;
  bool told_key_file = false;
  std::function<void(UserKeyState)> on_change;
  // The gate's thread and the asks' publish at once: the callbacks go one
  // at a time, each with the state as it is then, so the last one told is
  // the state. Recursive: a callback's own read may find it locked again
  // (note_locked).
  std::recursive_mutex delivering;
  std::optional<UserKeyState> delivered;
};

KeyringUserKeyGate::KeyringUserKeyGate(const Environment& environment, std::chrono::milliseconds recheck,
                                       std::chrono::milliseconds stop_wait,
                                       std::chrono::milliseconds unanswered_after)
    : stop_wait_(stop_wait), shared_(std::make_shared<Shared>(environment, recheck, unanswered_after)) {}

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
    shared->run(shared);
    std::lock_guard lock(shared->mutex);
    shared->finished = true;
    shared->changed.notify_all();
  }).detach();
}

void KeyringUserKeyGate::ask_again() {
  std::lock_guard lock(shared_->mutex);
  if (!is_locked(shared_->state) && shared_->state != UserKeyState::InKeyFile) return;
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
  if (shared_->asks_out > 0) {
    log::status("KELVRA_SECRETS the keyring's prompt stays open for the desktop");
    return;
  }
  if (!shared_->changed.wait_for(lock, stop_wait_, [this] { return shared_->finished; })) {
    log::failure("KELVRA_SECRETS the Secret Service did not answer in time; the program goes on without it");
  }
}

std::string KeyringUserKeyGate::key_file_text() const {
  return shared_->key_path ? shared_->key_path->string() : std::string();
}

UserKeyState KeyringUserKeyGate::wait_for_answer() const {
  const std::shared_ptr<Shared> shared = shared_;
  std::unique_lock lock(shared->mutex);
  shared->changed.wait(lock, [&shared] { return shared->stopping || shared->state != UserKeyState::Waiting; });
  return shared->state;
}

void KeyringUserKeyGate::note_locked() const {
  {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->started || shared_->stopping || shared_->state != UserKeyState::Ready) return;
  }
  shared_->publish(UserKeyState::Locked);
}

const KeyringCancel& KeyringUserKeyGate::cancel() const { return shared_->cancel; }

std::chrono::milliseconds keyring_answer_wait(const Environment& environment) {
  constexpr auto longest = KeyringUserKeyGate::default_unanswered_after;
  const std::optional<std::string> named = environment.get("KELVRA_KEYRING_ANSWER_WAIT_MS");
  if (!named || named->empty() || named->size() > 5) return longest;
  if (!std::all_of(named->begin(), named->end(), [](char c) { return c >= '0' && c <= '9'; })) return longest;
  int milliseconds = 0;
  std::from_chars(named->data(), named->data() + named->size(), milliseconds);
  if (milliseconds < 1 || milliseconds > longest.count()) return longest;
  return std::chrono::milliseconds(milliseconds);
}

void KeyringUserKeyGate::Shared::run(const std::shared_ptr<Shared>& self) {
  ask(self, first_prompt(), false);
  std::unique_lock lock(mutex);
  while (!stopping) {
    if (state == UserKeyState::Waiting && !latest_answered) {
      // The latest ask is out: its answer, or its bound.
      changed.wait_until(lock, latest_ask_unanswered_at, [this] { return stopping || latest_answered; });
      if (stopping || latest_answered || state != UserKeyState::Waiting) continue;
      lock.unlock();
      log::status("KELVRA_SECRETS the keyring has not answered within {} s; the saved keys and the sign-in wait for "
                  "it, and the window goes on without them",
                  std::chrono::duration<double>(unanswered_after).count());
      publish(UserKeyState::Unanswered);
      lock.lock();
      continue;
    }
    if (!is_locked(state)) {
      changed.wait(lock, [this] { return stopping || is_locked(state) || asked_again; });
    } else {
      changed.wait_for(lock, recheck, [this] { return stopping || asked_again; });
    }
    if (stopping) break;
    const bool asked = std::exchange(asked_again, false);
    if (!asked && !is_locked(state)) continue;
    lock.unlock();
    if (asked) {
      publish(UserKeyState::Waiting);
      ask(self, KeyringPrompt::Allowed, true);
    } else {
      settle(KeyringPrompt::Never, false);
    }
    lock.lock();
  }
}

// A call that may prompt runs on a thread of its own: the gate's thread
// bounds the wait for it, and an unanswered one (a prompt left open, or a
// service that never completes it) holds neither a later ask nor the quit.
// No cancel reaches its prompt: libsecret would dismiss it, which ends
// gnome-keyring 42, and waits for the service's answer all the same.
void KeyringUserKeyGate::Shared::ask(const std::shared_ptr<Shared>& self, KeyringPrompt prompt, bool asked) {
  unsigned number = 0;
  {
    std::lock_guard lock(mutex);
    if (stopping) return;
    ++asks_out;
    number = ++latest_ask;
    latest_answered = false;
    latest_ask_unanswered_at = std::chrono::steady_clock::now() + unanswered_after;
  }
  std::thread([self, prompt, asked, number] {
    ::pthread_setname_np(::pthread_self(), "kelvra-unlock");
    const auto access = self->keyring.prepare(prompt, &self->cancel);
    self->conclude(access, prompt, asked, number);
  }).detach();
}

// The answer of ask `number`, taken however late: an earlier ask's counts
// once a later one went out only where it unlocked.
void KeyringUserKeyGate::Shared::conclude(const Result<KeyringAccess>& access, KeyringPrompt prompt, bool asked,
                                          unsigned number) {
  const auto counted = [this, number] {
    std::lock_guard lock(mutex);
    --asks_out;
    if (number == latest_ask) latest_answered = true;
    changed.notify_all();
  };
  if (cancel.cancelled()) return counted();
  const UserKeyState answer = answer_of(access, prompt, asked);
  // Asked again and answered: a key file's key moves into a new keyring.
  if (asked && answer == UserKeyState::Ready) move_key_file_into_keyring();
  publish(answer, number);
  counted();
}

// A key file that holds the key means no new keyring at start: the user
// declined one before, or none ran then. It stays asked for on ask_again.
KeyringPrompt KeyringUserKeyGate::Shared::first_prompt() const {
  if (!key_path) return KeyringPrompt::Allowed;
  auto file_key = read_user_key_file(*key_path);
  const bool held = file_key && file_key->has_value();
  if (held) (*file_key)->fill(0);
  return held ? KeyringPrompt::Unlock : KeyringPrompt::Allowed;
}

// A look without a prompt, on the gate's thread.
void KeyringUserKeyGate::Shared::settle(KeyringPrompt prompt, bool asked) {
  {
    std::lock_guard lock(mutex);
    if (stopping) return;
  }
  auto access = keyring.prepare(prompt, &cancel);
  if (cancel.cancelled()) return;
  UserKeyState answer = answer_of(access, prompt, asked);
  {
    std::lock_guard lock(mutex);
    // A recheck that finds it still locked keeps what the last ask said.
    if (is_locked(answer) && is_locked(state)) return;
    if (state == answer) return;
  }
  publish(answer);
}

UserKeyState KeyringUserKeyGate::Shared::answer_of(const Result<KeyringAccess>& access, KeyringPrompt prompt,
                                                   bool asked) {
  if (!access) {
    // The calls that need the key meet the same fault and say it.
    log::failure("KELVRA_SECRETS {}", access.error().detail);
    return UserKeyState::Ready;
  }
  const std::string file = key_path ? key_path->string() : std::string("its file");
  std::lock_guard lock(mutex);
  switch (*access) {
    case KeyringAccess::Open:
      return UserKeyState::Ready;
    case KeyringAccess::NoService:
      if (!std::exchange(told_key_file, true)) {
        log::status("KELVRA_SECRETS no Secret Service answers on the session bus; the user key is kept in {}", file);
      }
      return UserKeyState::NoService;
    case KeyringAccess::NoCollection:
      if (!std::exchange(told_key_file, true)) {
        log::status("KELVRA_SECRETS the Secret Service has no keyring for the user key; it is kept in {}", file);
      }
      return UserKeyState::InKeyFile;
    case KeyringAccess::Locked:
    case KeyringAccess::LockedNoPrompt:
      break;
  }
  if (prompt == KeyringPrompt::Never) return UserKeyState::Locked;
  if (asked && *access == KeyringAccess::LockedNoPrompt) {
    log::status("KELVRA_SECRETS the keyring answered the unlock without a prompt: none could be shown; it stays locked");
    return UserKeyState::LockedNoPrompt;
  }
  log::status("KELVRA_SECRETS the keyring that holds the user key stays locked; the saved keys and the sign-in wait for it");
  return UserKeyState::Locked;
}

// Only into a keyring that holds no key yet: one it holds opens what it
// sealed and is never replaced. The file goes only once the keyring gives
// its key back.
void KeyringUserKeyGate::Shared::move_key_file_into_keyring() {
  if (!key_path) return;
  auto held = keyring.load(&cancel);
  if (!held || !held->answered || held->locked || held->key) {
    if (held && held->key) held->key->fill(0);
    return;
  }
  auto file_key = read_user_key_file(*key_path);
  if (!file_key || !file_key->has_value()) return;
  auto kept = move_user_key_into_keyring(keyring, *key_path, **file_key, &cancel);
  (*file_key)->fill(0);
  if (kept) kept->fill(0);
}

// `for_ask`: the answer of that ask, which an ask made since supersedes
// unless it unlocked.
void KeyringUserKeyGate::Shared::publish(UserKeyState next, unsigned for_ask) {
  {
    std::lock_guard lock(mutex);
    if (stopping) return;
    if (for_ask != 0 && for_ask != latest_ask && next != UserKeyState::Ready) return;
    if (state == next && for_ask != 0) return;
    state = next;
    changed.notify_all();
  }
  std::lock_guard order(delivering);
  std::function<void(UserKeyState)> call;
  UserKeyState now = next;
  {
    std::lock_guard lock(mutex);
    if (stopping) return;
    now = state;
    if (delivered == now) return;
    delivered = now;
    call = on_change;
  }
  if (call) call(now);
}

}  // namespace kelvra::platform
