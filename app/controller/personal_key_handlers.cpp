#include "app/controller/personal_key_handlers.h"

#include <optional>

#include "app/managed/account_card.h"
#include "base/log.h"
#include "base/unicode.h"

namespace kelvra::app::controller {

namespace {

// Why nothing may be written over the credential store now, if so.
std::optional<std::string_view> refusal_text(StoredKeysAccess access) {
  switch (access) {
    case StoredKeysAccess::Readable:
      return std::nullopt;
    case StoredKeysAccess::Unreadable:
      return "凭据文件读取失败，未写入新密钥";
    case StoredKeysAccess::KeyringWaiting:
      return "正在等待系统钥匙串，未写入新密钥";
    case StoredKeysAccess::KeyringLocked:
      return "钥匙串已锁定，未写入新密钥";
  }
  return "凭据文件读取失败，未写入新密钥";
}

}  // namespace

api::KeySaveState save_personal_key(api::MainWindow& window, const ServiceChoiceState& state, int service,
                                    const std::string& key) {
  if (service < 0 || service > 3) {
    window.set_key_save_state(api::state_number(api::KeySaveState::NoService));
    return api::KeySaveState::NoService;
  }
  const api::ProviderKind kind = api::service_kind_from_index(service);
  StoredCredentials& stored = *state.stored_credentials;
  if (auto refusal = refusal_text(stored.access)) {
    window.set_key_save_state(api::state_number(api::KeySaveState::StoreUnavailable));
    window.set_notice_text(std::string(*refusal));
    return api::KeySaveState::StoreUnavailable;
  }

  const std::string_view trimmed = trim_unicode_white_space(key);
  const std::optional<std::string> new_key =
      trimmed.empty() ? std::nullopt : std::optional<std::string>(std::string(trimmed));

  bool saved_ok = false;
  {
    std::lock_guard lock(stored.mutex);
    service_key(stored.credentials, kind) = new_key;
    // The error text of the store never holds a key.
    if (Status saved = stored.save(stored.credentials); saved)
      saved_ok = true;
    else
      log::failure("KELVRA_CREDENTIALS save failed: {}", saved.error().user_text);
  }
  const providers::EnvProviderKeys keys = state.active_keys->with([&](providers::EnvProviderKeys& active) {
    store::service_key(active, kind) = new_key;
    return active;
  });
  window.set_api_key_rows(managed::configured_key_flags(store::Credentials{keys.doubao, keys.gemini, keys.openai, keys.qwen}));
  const api::KeySaveState outcome = saved_ok ? api::KeySaveState::Saved : api::KeySaveState::ThisRunOnly;
  window.set_key_save_state(api::state_number(outcome));

  if (service == api::service_index_of(state.selected_service->get())) {
    window.set_personal_key_configured(new_key.has_value());
    window.set_personal_key_status(!new_key  ? "未配置密钥"
                                   : saved_ok ? "已保存到本机文件"
                                              : "仅本次运行可用 · 保存失败");
  }
  // The card shows the service in use, whichever key was saved.
  refresh_account_view(window, state, state.selected_service->get());
  return outcome;
}

}  // namespace kelvra::app::controller
