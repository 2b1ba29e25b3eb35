/*
 * Drives the voice manager page from window callbacks and a repeating timer, all sharing one
 * VoiceManagerContext. The user's actions open or close the page, clear it or choose a saved
 * voice; the tick collects the reply of a pending query and either shows it as a notice or applies
 * it to the settings. A generation counter ties a reply to the opening it belongs to. Handlers
 * that read or change the settings lock the settings mutex themselves, so callers must not hold
 * it.
 */
#include "app/voices/voice_manager_handlers.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "api/main_window_weak.h"
#include "app/voices/voice_query_result.h"
#include "app/voices/voice_settings_handlers.h"
#include "app/voices/voice_settings_view.h"
#include "app/window/window_guarded.h"

namespace kelvra::app::voices {

namespace {

// Must equal an entry of start_failures in voice_manager_notice.cpp byte for byte; with other
// wording the user would be told to check the voice ID and key instead of to try again.
constexpr const char* worker_stopped_text = "voice query worker stopped";
// One past the codes 1 to 5 that an applied query reply gives, so a chosen voice cannot be
// mistaken for a reply.
constexpr std::uint32_t saved_voice_in_use_status = 6;

// A pending query blocks the page's actions even after the page was closed and opened again,
// because closing leaves state.query in place until the tick takes its reply.
bool open_and_idle(const VoiceManagerContext& context) { return context.state.open && !context.state.query; }

// Takes the settings lock itself. Code that already holds it, such as apply_status_reply, calls
// refresh_saved_voice_rows directly instead of locking twice.
void rebuild_rows(api::MainWindow& window, VoiceManagerContext& context) {
  std::lock_guard settings_lock(context.settings->mutex);
  refresh_saved_voice_rows(window, *context.provider, context.settings->settings, context.personal_keys->get(),
                           context.seams);
}

// On failure only the notice changes; the rows, the status and the confirm flag stay as they were.
// A receipt error such as "receipt provider mismatch" has no row in the notice table, so the user
// sees the general invalid metadata text.
void apply_status_reply(api::MainWindow& window, VoiceManagerContext& context, const api::DoubaoVoiceStatus& reply) {
  store::SharedSettings& shared = *context.settings;
  std::lock_guard settings_lock(shared.mutex);
  auto applied = apply_voice_query_result(shared.settings, reply, shared.save, context.seams);
  if (!applied) {
    set_voice_manager_notice(context.state, window, {VoiceManagerNotice::FixedText{applied.error()}});
    return;
  }
  set_voice_manager_notice(context.state, window, {});
  context.state.confirm = applied->confirm;
  window.set_voice_query_confirm(applied->confirm);
  window.set_voice_query_status(static_cast<int>(applied->status));
  refresh_saved_voice_rows(window, *context.provider, shared.settings, context.personal_keys->get(), context.seams);
}

}  // namespace

void set_voice_manager_notice(VoiceManagerState& state, api::MainWindow& window, VoiceManagerNotice notice) {
  state.notice = std::move(notice);
  window.set_voice_manager_message(voice_manager_notice_text(state.notice, window.get_ui_english()));
}

void open_voice_manager(api::MainWindow& window, VoiceManagerContext& context, bool doubao) {
  if (context.seams.meeting_running()) return;
  VoiceManagerState& state = context.state;
  // A query started at generation 3 becomes stale when the user closes the page (4) and opens it
  // again (5), although it is still pending.
  ++state.generation;
  state.confirm = false;
  context.provider->doubao = doubao;
  window.set_voice_provider_doubao(doubao);
  state.open = true;
  window.set_voice_manager_open(true);
  // A query from an earlier opening may still be pending, so busy follows it instead of starting
  // at false.
  window.set_voice_query_busy(state.query.has_value());
  set_voice_manager_notice(state, window, {});
  window.set_voice_query_status(0);
  window.set_voice_query_confirm(false);
  // Comes after the provider switch, since the rows are built for context.provider.
  rebuild_rows(window, context);
}

void voice_manager_closed(VoiceManagerContext& context) {
  context.state.open = false;
  ++context.state.generation;
}

void query_voices(api::MainWindow& window, VoiceManagerContext& context) {
  if (!open_and_idle(context)) return;
  context.state.confirm = false;
  window.set_voice_query_confirm(false);
  set_voice_manager_notice(context.state, window, {});
  rebuild_rows(window, context);
}

void use_saved_voice(api::MainWindow& window, VoiceManagerContext& context, const std::string& voice_id) {
  if (!open_and_idle(context)) return;
  // Views one of the constant texts, so it stays valid after the lock scope below ends.
  std::optional<std::string_view> message;
  {
    store::SharedSettings& shared = *context.settings;
    std::lock_guard settings_lock(shared.mutex);
    const providers::EnvProviderKeys keys = context.personal_keys->get();
    if (context.provider->doubao) {
      // With the Doubao page shown, the choice is refused whatever the id; only Qwen clones can be
      // chosen here.
      message = saved_voice_unavailable_text;
    } else if (context.seams.meeting_running()) {
      message = voice_change_while_running_text;
    } else {
      message = choose_saved_qwen_clone(shared, keys, voice_id);
      if (!message) refresh_saved_voice_rows(window, *context.provider, shared.settings, keys, context.seams);
    }
  }
  if (message) {
    set_voice_manager_notice(context.state, window, {VoiceManagerNotice::FixedText{std::string(*message)}});
    return;
  }
  set_voice_manager_notice(context.state, window, {});
  window.set_voice_query_status(static_cast<int>(saved_voice_in_use_status));
}

void voice_query_tick(api::MainWindow& window, VoiceManagerContext& context) {
  VoiceManagerState& state = context.state;
  // Runs on every tick, even with the page closed or no query pending, because the voice settings
  // outside the page need the new language too.
  if (const bool english = window.get_ui_english(); english != state.language_shown) {
    state.language_shown = english;
    window.set_voice_manager_message(voice_manager_notice_text(state.notice, english));
    std::lock_guard settings_lock(context.settings->mutex);
    refresh_voice_settings_ui(window, context.settings->settings, context.seams);
  }
  if (!state.query) return;
  ReceiveResult<VoiceQueryReply> received = state.query->try_receive();
  // No answer yet: the query stays pending and the next tick looks again.
  if (received.status == ReceiveStatus::Empty || received.status == ReceiveStatus::Timeout) return;
  // A worker that ended without a reply answers the query it was started
  // for, so it counts as current.
  const VoiceManagerNotice worker_gone{VoiceManagerNotice::WorkerFailure{worker_stopped_text}};
  VoiceQueryReply reply = received.status == ReceiveStatus::Received ? std::move(*received.value)
                                                                     : VoiceQueryReply{state.generation, worker_gone};
  // Released before the stale check, so even a dropped reply ends the busy state and lets the next
  // action through.
  state.query.reset();
  window.set_voice_query_busy(false);
  // The reply made up for a stopped worker carries the current generation, so only a closed page
  // can drop it.
  if (reply.generation != state.generation || !state.open) return;

  if (auto* notice = std::get_if<VoiceManagerNotice>(&reply.result)) {
    set_voice_manager_notice(state, window, std::move(*notice));
  } else {
    apply_status_reply(window, context, std::get<api::DoubaoVoiceStatus>(reply.result));
  }
}

VoiceManagerHandlers install_voice_manager_handlers(const std::shared_ptr<api::MainWindow>& window,
                                                    std::shared_ptr<store::SharedSettings> settings,
                                                    std::shared_ptr<session::Guarded<providers::EnvProviderKeys>> personal_keys,
                                                    VoiceHandlerSeams seams, api::UiTimers& timers) {
  auto context = std::make_shared<VoiceManagerContext>();
  context->settings = std::move(settings);
  context->personal_keys = std::move(personal_keys);
  context->seams = std::move(seams);
  {
    std::lock_guard settings_lock(context->settings->mutex);
    refresh_voice_settings_ui(*window, context->settings->settings, context->seams);
  }
  // Records the language just rendered, so the first tick does not render everything again unless
  // it has changed since.
  context->state.language_shown = window->get_ui_english();

  // The window's callbacks hold the context; the context holds the window
  // only weakly.
  window->on_open_voice_manager(
      window::window_guarded(window, [context](api::MainWindow& w, bool doubao) { open_voice_manager(w, *context, doubao); }));
  window->on_voice_manager_closed(
      window::window_guarded(window, [context](api::MainWindow&) { voice_manager_closed(*context); }));
  window->on_query_voices(window::window_guarded(window, [context](api::MainWindow& w) { query_voices(w, *context); }));
  // Nothing in the program queries a provider's voices; the action only
  // needs the window to be there.
  window->on_voice_manager_action(window::window_guarded(window, [](api::MainWindow&) {}));
  window->on_use_saved_voice(window::window_guarded(
      window, [context](api::MainWindow& w, const std::string& id) { use_saved_voice(w, *context, id); }));

  auto timer = timers.start_repeating(std::chrono::milliseconds(100), [context, weak = api::MainWindowWeak(window)] {
    if (auto strong = weak.upgrade()) voice_query_tick(*strong, *context);
  });
  // The callbacks and the timer hold their own copies of the shared pointer, so moving this one
  // out does not affect them.
  return {std::move(context), std::move(timer)};
}

}  // namespace kelvra::app::voices
