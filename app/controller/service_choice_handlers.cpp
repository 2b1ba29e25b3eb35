/*
 * Carries out the user's choices of service, billing, node and workspace. A handler first turns
 * down what it can't accept, then saves the settings under their lock, and then updates the
 * guarded records that the session loop reads. A change of service or billing also stops both
 * directions and draws the account card again. A failed save undoes or drops the choice, except
 * for the service, which stays in use.
 */
#include "app/controller/service_choice_handlers.h"

#include "api/qwen_workspace.h"
#include "app/managed/account_card.h"
#include "base/log.h"
#include "base/unicode.h"
#include "providers/provider_kind.h"

namespace kelvra::app::controller {

namespace {

constexpr const char* stop_first_notice = "先停止翻译，再切换服务方式";
constexpr const char* settings_save_failed = "KELVRA_SETTINGS save failed: ";

bool session_running(const ServiceChoiceState& state) {
  return state.meeting.running() || state.venue_running();
}

// Filled by position, so the order here must be that of the fields in store::Credentials. The
// workspace ID is not carried over.
store::Credentials keys_as_credentials(const providers::EnvProviderKeys& keys) {
  return store::Credentials{keys.doubao, keys.gemini, keys.openai, keys.qwen};
}

// An unset account_snapshot function counts as no account, so change_service then asks for a
// login.
std::optional<account::Profile> snapshot(const ServiceChoiceState& state) {
  return state.account_snapshot ? state.account_snapshot() : std::nullopt;
}

void stop_both(const session::SessionCommands& commands) {
  session::dispatch_with_new_generation(commands, session::SessionCommand::stop(api::MeetingDirection::Speak));
  dispatch_with_new_generation(commands, session::SessionCommand::stop(api::MeetingDirection::Listen));
}

}  // namespace

// Reads the mode and the keys from the shared records, so a caller changes those first. What
// apply_account_to_window returns decides through offer_start how the start is offered.
void refresh_account_view(api::MainWindow& window, const ServiceChoiceState& state, api::ProviderKind service) {
  managed::AccountViewInputs inputs;
  inputs.personal = state.personal_key_mode->get();
  inputs.service = service;
  inputs.keys = keys_as_credentials(state.active_keys->get());
  inputs.meeting_inputs_ready = state.routes->any_input_ready();
  state.meeting.offer_start(window, managed::apply_account_to_window(window, *state.shown_account, snapshot(state), inputs));
}

void change_service(api::MainWindow& window, const ServiceChoiceState& state, int index) {
  const api::ProviderKind current = state.selected_service->get();
  const api::ProviderKind service = api::service_kind_from_index(index);
  const char* refusal = nullptr;
  // The index is turned into a kind and back, and must come out the same. If 99 were mapped to the
  // kind with index 0, then 99 != 0 refuses it. The first reason that holds is shown: someone
  // signed out is asked to log in even while a session runs.
  if (index != api::service_index_of(service) ||
      (service != api::ProviderKind::DoubaoAst && service != api::ProviderKind::QwenLiveTranslate))
    refusal = "服务暂未开放";
  else if (!snapshot(state))
    refusal = "需要登录";
  else if (session_running(state))
    refusal = stop_first_notice;
  if (refusal) {
    // Puts the window back on the service still in use, so it doesn't keep showing the refused
    // one.
    window.set_service_index(api::service_index_of(current));
    window.set_notice_text(refusal);
    return;
  }

  state.meeting.clear_pending();
  state.selected_service->set(service);
  {
    // The block lets the settings lock go before the stop commands and the window updates below.
    std::lock_guard lock(state.settings->mutex);
    state.settings->settings.provider = std::string(providers::provider_service_name(service));
    // The new service stays in use for this run even when it cannot be saved.
    if (Status saved = state.settings->save(state.settings->settings); !saved)
      log::failure("{}{}", settings_save_failed, saved.error().user_text);
  }
  stop_both(state.session_commands);
  state.meeting.session_ended(window, session::MeetingEnd::ServiceChanged);
  window.set_notice_text("");
  const providers::EnvProviderKeys keys = state.active_keys->get();
  // Looks at the active keys, not the stored ones, so a key whose save failed still counts as
  // configured.
  window.set_personal_key_status(store::service_key(keys, service).has_value() ? "已配置密钥" : "未配置密钥");
  refresh_account_view(window, state, service);
  // A running meeting refused the change above: there is nothing to say.
  state.meeting.show_change_notice(window, false, "");
}

void change_billing_mode(api::MainWindow& window, const ServiceChoiceState& state, bool managed) {
  if (session_running(state)) {
    window.set_notice_text(stop_first_notice);
    return;
  }
  {
    std::lock_guard lock(state.settings->mutex);
    // The change is made on a copy that replaces the shared settings only once saved. A failed
    // save returns with the mode, the sessions and the card as they were.
    store::Settings copy = state.settings->settings;
    copy.access_mode = managed ? store::AccessMode::Managed : store::AccessMode::PersonalKey;
    copy.access_mode_user_selected = true;
    if (Status saved = state.settings->save(copy); !saved) {
      window.set_notice_text("保存设置失败：" + saved.error().user_text);
      return;
    }
    state.settings->settings = std::move(copy);
  }
  // The record holds the opposite of `managed`: true gives false. It must be set before
  // refresh_account_view below, which reads it.
  state.personal_key_mode->set(!managed);
  stop_both(state.session_commands);
  state.meeting.session_ended(window, session::MeetingEnd::AccessModeChanged);
  refresh_account_view(window, state, state.selected_service->get());
}

void change_node_preference(api::MainWindow& window, const ServiceChoiceState& state, int preference) {
  // The range check keeps the cast below to 0, 1 and 2; a 3 is dropped without a notice, as is any
  // choice during a session.
  if (session_running(state) || preference < 0 || preference > 2) return;
  std::lock_guard lock(state.settings->mutex);
  const store::NodePreference old = state.settings->settings.translation_node;
  state.settings->settings.translation_node = static_cast<store::NodePreference>(preference);
  if (Status saved = state.settings->save(state.settings->settings); !saved) {
    // The setting was changed in place, so the old node goes back while the lock is still held;
    // other holders of the lock never see the unsaved one.
    state.settings->settings.translation_node = old;
    window.set_node_preference(static_cast<int>(old));
    window.set_notice_text("节点设置保存失败：" + saved.error().user_text);
  }
}

void save_workspace_id(api::MainWindow& window, const ServiceChoiceState& state, const std::string& text) {
  std::string id;
  // Text of white space alone skips the normalising and leaves `id` empty, which clears the
  // workspace: "  " is saved as "". Other text must normalise, or nothing is saved.
  if (!trim_unicode_white_space(text).empty()) {
    std::optional<std::string> normalized = api::normalize_qwen_workspace_id(text);
    if (!normalized) {
      session::show_workspace_save(window, *state.workspace, session::WorkspaceSave::Invalid);
      return;
    }
    id = std::move(*normalized);
  }
  {
    std::lock_guard lock(state.settings->mutex);
    store::Settings copy = state.settings->settings;
    copy.qwen_workspace_id = id;
    if (Status saved = state.settings->save(copy); !saved) {
      log::failure("{}{}", settings_save_failed, saved.error().user_text);
      session::show_workspace_save(window, *state.workspace, session::WorkspaceSave::NotSaved);
      return;
    }
    state.settings->settings = std::move(copy);
  }
  // Reached only after the save, so the keys in use never get an ID the settings lack. An empty ID
  // becomes none here.
  state.active_keys->with([&](providers::EnvProviderKeys& keys) {
    keys.qwen_workspace_id = id.empty() ? std::nullopt : std::optional<std::string>(id);
  });
  session::show_workspace_save(window, *state.workspace, session::WorkspaceSave::Saved);
  session::show_workspace_id(window, *state.workspace, id);
}

// Text that can't be normalised gives "" instead of an error.
std::string normalize_workspace_id(const std::string& text) {
  return api::normalize_qwen_workspace_id(text).value_or(std::string());
}

}  // namespace kelvra::app::controller
