/*
 * Each tick copies state kept elsewhere into the window and gives up when the weak handle no
 * longer upgrades, so a timer may outlive its window. The SMS and clock ticks also advance the
 * state passed to them, so how often they are called matters. The start button tick reads
 * settings, meeting and venue state together before it writes.
 */
#include "app/controller/window_text_ticks.h"

#include <fmt/format.h>

#include <utility>

#include "app/controller/coach_queue_text.h"
#include "app/managed/account_card.h"

namespace kelvra::app::controller {

void queue_status_tick(const api::MainWindowWeak& weak, const devices::AudioRouteState& routes,
                       const session::SessionCommands& commands) {
  const std::optional<std::uint64_t> queued = commands.playback_queues[0]->playback_queue_status();
  auto window = weak.upgrade();
  if (!window) return;
  window->set_playback_queue_text(
      coach_queue_text(routes.virtual_mic_ready, queued.has_value(), queued.value_or(0), window->get_ui_english()));
}

void sms_countdown_tick(const api::MainWindowWeak& weak, managed::SignInProgress& progress) {
  auto window = weak.upgrade();
  // At 0 the tick stops writing, so the countdown never goes negative.
  if (!window || progress.resend_seconds <= 0) return;
  window->set_sms_resend_seconds(--progress.resend_seconds);
}

std::string elapsed_text(std::chrono::steady_clock::duration elapsed) {
  // Part seconds are dropped, and the width of 2 is a minimum: 3725 s gives "62:05".
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

void session_clock_tick(const api::MainWindowWeak& weak, meeting::SessionClock& clock, const Clock& time,
                        const std::function<bool()>& meeting_running) {
  auto window = weak.upgrade();
  if (!window) return;
  std::string text = "00:00";
  if (meeting_running() && clock.running) {
    const auto now = time.steady_now();
    // The first tick that sees the meeting running sets the start, so the text begins at "00:00".
    if (!clock.started) clock.started = now;
    text = elapsed_text(now - *clock.started);
  } else {
    clock.started.reset();
  }
  if (clock.shown == text) return;
  clock.shown = text;
  window->set_session_elapsed_text(std::move(text));
}

void start_button_tick(const api::MainWindowWeak& weak, const ServiceChoiceState& state) {
  auto window = weak.upgrade();
  if (!window) return;
  const std::optional<account::Profile> snapshot =
      state.account_snapshot ? state.account_snapshot() : std::nullopt;
  // During a meeting or venue the flag keeps its value; a changed mode is taken up at the first
  // idle tick.
  if (snapshot && !state.meeting.running() && !state.venue_running()) {
    bool personal = false;
    {
      std::lock_guard lock(state.settings->mutex);
      personal = store::uses_personal_key_mode(state.settings->settings);
    }
    // Stores the new flag and hands back the old one, so the card is refreshed once per change.
    const bool previous = state.personal_key_mode->with([personal](bool& flag) { return std::exchange(flag, personal); });
    if (previous != personal) refresh_account_view(*window, state, state.selected_service->get());
  }
  managed::apply_pricing_to_window(*window, *state.shown_account, snapshot,
                                   {state.selected_service->get(), state.venue_activity->service,
                                    state.page->is(api::MainPage::Venue), state.routes->any_input_ready()});
}

}  // namespace kelvra::app::controller
