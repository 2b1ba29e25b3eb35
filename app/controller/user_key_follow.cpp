#include "app/controller/user_key_follow.h"

#include <fmt/format.h>

#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "app/account/account_queries.h"
#include "app/controller/initial_window_state.h"
#include "app/controller/main_program.h"
#include "app/controller/startup_wiring.h"
#include "app/store/credentials_store.h"
#include "base/log.h"

namespace kelvra::app::controller {
namespace {

using platform::UserKeyState;

// What the window shows of the keyring: `keyring_state`. KeyFileMovable
// offers a new default keyring for the key (the "ask again" callback);
// Unanswered is Locked with a way on without the saved sign-in.
enum class KeyringShown { Nothing = 0, Waiting = 1, Locked = 2, KeyFile = 3, KeyFileMovable = 4, Unanswered = 5 };

constexpr std::string_view keyring_waiting = "正在等待系统钥匙串…";
constexpr std::string_view keyring_locked = "钥匙串已锁定，已保存的登录和密钥暂时无法读取";
constexpr std::string_view keyring_locked_no_prompt = "钥匙串已锁定，且没有显示解锁提示；请在钥匙串管理器中解锁，或用 secret-tool 或桌面的密码工具解锁。解锁后 Kelvra 会自动读取密钥";
constexpr std::string_view keyring_unanswered = "系统钥匙串没有应答，已保存的登录和密钥暂时无法读取。可以再次请求解锁，或先不使用已保存的登录";
constexpr std::string_view key_in_file = "系统钥匙串没有默认钥匙串，用户密钥保存在本机文件 {}";
constexpr std::string_view key_in_file_no_service = "没有运行中的系统钥匙串服务，用户密钥保存在本机文件 {}";

// What the gate's callback and its window updates share.
struct UserKeyFollow {
  const Environment& environment;
  const platform::SecretStore& secrets;
  std::shared_ptr<api::UiDispatcher> dispatcher;
  api::MainWindowWeak window;
  ServiceChoiceState choice;
  std::shared_ptr<managed::AccountWindow> account;
  std::string key_file;
  std::atomic<bool> keys_read = false;  // written on the UI thread
};

void show_keyring(api::MainWindow& window, const UserKeyFollow& follow, UserKeyState state) {
  const auto show = [&window](KeyringShown shown, std::string text) {
    window.set_keyring_message(std::move(text));
    window.set_keyring_state(static_cast<int>(shown));
  };
  switch (state) {
    case UserKeyState::Waiting:
      return show(KeyringShown::Waiting, std::string(keyring_waiting));
    case UserKeyState::Locked:
      return show(KeyringShown::Locked, std::string(keyring_locked));
    case UserKeyState::LockedNoPrompt:
      return show(KeyringShown::Locked, std::string(keyring_locked_no_prompt));
    case UserKeyState::Unanswered:
      return show(KeyringShown::Unanswered, std::string(keyring_unanswered));
    case UserKeyState::Ready:
      return show(KeyringShown::Nothing, "");
    case UserKeyState::InKeyFile:
      return show(KeyringShown::KeyFileMovable, fmt::format(fmt::runtime(key_in_file), follow.key_file));
    case UserKeyState::NoService:
      return show(KeyringShown::KeyFile, fmt::format(fmt::runtime(key_in_file_no_service), follow.key_file));
  }
}

// The stored keys, read late: as start-up would have merged them, unless a
// locked keyring still keeps them (they are read at the next answer).
void apply_stored_keys(api::MainWindow& window, UserKeyFollow& follow, const Result<store::Credentials>& loaded) {
  StoredCredentials& stored = *follow.choice.stored_credentials;
  if (!loaded && (loaded.error().kind == ErrorKind::Refused || loaded.error().kind == ErrorKind::Closed)) {
    stored.access = StoredKeysAccess::KeyringLocked;
    return;
  }
  follow.keys_read = true;
  if (!loaded) {
    const Error& error = loaded.error();
    log::failure("KELVRA_CREDENTIALS file unreadable: {}", error.detail.empty() ? error.user_text : error.detail);
    stored.access = StoredKeysAccess::Unreadable;
    window.set_notice_text(std::string(credentials_unreadable_notice));
    return;
  }
  {
    std::lock_guard lock(stored.mutex);
    stored.credentials = *loaded;
  }
  stored.access = StoredKeysAccess::Readable;
  const store::Settings settings = [&] {
    std::lock_guard lock(follow.choice.settings->mutex);
    return follow.choice.settings->settings;
  }();
  const providers::EnvProviderKeys keys =
      merge_provider_keys(*loaded, providers::load_env_provider_keys(follow.environment), settings);
  follow.choice.active_keys->set(keys);
  write_key_state(window, keys, settings, *follow.choice.workspace);
  refresh_account_view(window, follow.choice, follow.choice.selected_service->get());
}

// The stored sign-in waits for the key as the restoring line does; read
// (again) once the key is there and nobody is signed in.
void follow_sign_in(api::MainWindow& window, const UserKeyFollow& follow, UserKeyState state) {
  if (!follow.account->service) return;
  // The window offers the way on without the keyring only then; a sign-in
  // made meanwhile is kept for this run.
  follow.account->service->set_keyring_unanswered(state == UserKeyState::Unanswered);
  if (account::signed_in_user(*follow.account->service)) return;
  switch (state) {
    case UserKeyState::Waiting:
      window.set_account_check_pending(true);
      return;
    case UserKeyState::Locked:
    case UserKeyState::LockedNoPrompt:
    case UserKeyState::Unanswered:
      window.set_account_check_pending(false);
      return;
    case UserKeyState::Ready:
    case UserKeyState::InKeyFile:
    case UserKeyState::NoService:
      // A failure the locked keyring caused is not the answer any more.
      follow.account->service->with_state([](account::AccountState& account) { account.token_store_failure.reset(); });
      managed::start_account_refresh_at_startup(follow.account, window);
      return;
  }
}

void show_answer(api::MainWindow& window, UserKeyFollow& follow, UserKeyState state,
                 const std::optional<Result<store::Credentials>>& loaded) {
  show_keyring(window, follow, state);
  if (!follow.keys_read) {
    StoredCredentials& stored = *follow.choice.stored_credentials;
    if (loaded) {
      apply_stored_keys(window, follow, *loaded);
    } else if (state == UserKeyState::Waiting) {
      stored.access = StoredKeysAccess::KeyringWaiting;
    } else if (platform::is_locked(state)) {
      stored.access = StoredKeysAccess::KeyringLocked;
    }
  }
  follow_sign_in(window, follow, state);
}

}  // namespace

void follow_user_key(MainProgram& program) {
  platform::UserKeyGate* gate = program.parts.user_key_gate;
  // Without a gate there is nothing to ask, and the window never offers it.
  program.window->on_ask_keyring_again([gate] {
    if (gate != nullptr) gate->ask_again();
  });
  if (gate == nullptr) return;
  // Braces, not make_shared's parentheses: clang before 16 has no
  // parenthesised aggregate initialisation, and the atomic can't be moved in.
  std::shared_ptr<UserKeyFollow> follow(new UserKeyFollow{program.parts.environment, program.parts.secrets,
                                                           program.dispatcher, program.weak_window,
                                                           service_choice_state(program), program.account,
                                                           gate->key_file_text()});
  gate->start([follow](UserKeyState state) {
    std::optional<Result<store::Credentials>> loaded;
    if (!follow->keys_read && (state == UserKeyState::Ready || platform::is_in_key_file(state))) {
      loaded = store::load_credentials(follow->environment, follow->secrets);
    }
    api::post_update(*follow->dispatcher, follow->window,
                     [follow, state, loaded = std::move(loaded)](api::MainWindow& window) {
                       show_answer(window, *follow, state, loaded);
                     });
  });
}

}  // namespace kelvra::app::controller
