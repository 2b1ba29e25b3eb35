#include "app/meeting/listen_recovery.h"

#include <variant>

#include "api/runtime_text.h"
#include "app/devices/device_catalog.h"
#include "base/log.h"

namespace kelvra::app::meeting {
namespace {

using api::MeetingDirection;

bool captured_by_the_program(const listen::ListenSource& source) {
  return std::holds_alternative<listen::ListenApp>(source) || std::holds_alternative<listen::ListenSystem>(source);
}

}  // namespace

void ListenRecovery::tick(const api::MainWindowWeak& weak, devices::RaisedNotice& source_notice) {
  const auto window = weak.upgrade();
  if (!window) return;
  devices::AudioRouteState& routes = *context_.routes;
  if (!context_.start->running()) {
    routes.listen_capture_lost = false;
    routes.listen_app_awaited_at_start = false;
    loss_seen_ = false;
    restarts_in_a_row_ = 0;
    wait_given_up_ = wait_given_up_ || app_awaited_;
    app_awaited_ = false;
  } else if (routes.listen_app_awaited_at_start) {
    await_app_from_start(*window, source_notice);
  } else if (!routes.listen_capture_lost) {
    loss_seen_ = false;
    app_awaited_ = false;
  }
  // Also puts the mark back on rows a device listing rebuilt meanwhile.
  show_waiting(*window, app_awaited_);
  show_waiting_notice(*window, source_notice);
  if (!context_.start->running() || !routes.listen_capture_lost) return;
  const auto now = context_.now();
  if (!loss_seen_) {
    loss_seen_ = true;
    if (last_restart_ && now - *last_restart_ >= lasting_capture) restarts_in_a_row_ = 0;
    log::failure("KELVRA_LISTEN capture ended; restarting once the sound server answers");
  }
  if (restarts_in_a_row_ >= most_restarts_in_a_row) return give_up(*window);
  if (!context_.apps || !context_.source_control || context_.apps->busy()) return;
  if (last_try_ && now - *last_try_ < (app_awaited_ ? app_wait_listing_interval : listen_recovery_interval)) return;
  last_try_ = now;
  // The listing asks the sound server, so it also tells whether it answers
  // for system audio.
  context_.apps->list(weak, [self = shared_from_this()](api::MainWindow& window,
                                                        const Result<listen::ListenSource>& found) {
    self->listed(window, found);
  });
}

// The start's own listing just now lacked the application: the next one
// comes at the wait's interval.
void ListenRecovery::await_app_from_start(api::MainWindow& window, devices::RaisedNotice& source_notice) {
  devices::AudioRouteState& routes = *context_.routes;
  routes.listen_app_awaited_at_start = false;
  routes.listen_capture_lost = true;
  loss_seen_ = true;
  restarts_in_a_row_ = 0;
  app_awaited_ = true;
  last_try_ = context_.now();
  log::failure("KELVRA_LISTEN waiting for the saved app to play");
  show_waiting(window, true);
  const auto* missing = routes.selected_source < routes.source_rows.size()
                            ? std::get_if<listen::ListenMissingApp>(&routes.source_rows[routes.selected_source])
                            : nullptr;
  if (missing == nullptr) return;
  start_wait_notice_ = api::phrase("正在等待应用 · {0}", false, {listen::missing_app_name(*missing)});
  devices::raise_notice(window, source_notice, start_wait_notice_);
}

void ListenRecovery::listed(api::MainWindow& window, const Result<listen::ListenSource>& found) {
  const devices::AudioRouteState& routes = *context_.routes;
  // A new choice of source, or the end of the meeting, came meanwhile.
  if (!routes.listen_capture_lost || !context_.start->running()) return;
  if (!found) return;  // the server does not answer yet
  if (captured_by_the_program(*found)) return restart(window, *found);
  if (!std::holds_alternative<listen::ListenMissingApp>(*found)) return give_up(window);
  if (!app_awaited_) log::failure("KELVRA_LISTEN waiting for the saved app to run again");
  app_awaited_ = true;
  show_waiting(window, true);
}

void ListenRecovery::restart(api::MainWindow& window, const listen::ListenSource& source) {
  devices::AudioRouteState& routes = *context_.routes;
  routes.listen_capture_lost = false;
  loss_seen_ = false;
  app_awaited_ = false;
  start_wait_notice_.clear();
  show_waiting(window, false);
  ++restarts_in_a_row_;
  last_restart_ = context_.now();
  const std::uint64_t generation = session::send_stop_command(context_.commands, MeetingDirection::Listen);
  context_.start->restart_direction(MeetingDirection::Listen, true, generation);
  routes.source_ready = false;
  if (auto requested = workers::request_listen_source(context_.source_control->handle(), source); !requested) {
    context_.start->restart_direction(MeetingDirection::Listen, false, generation);
    wait_given_up_ = true;
    log::failure("KELVRA_LISTEN restart failed: {}", requested.error().user_text);
    return;
  }
  log::failure("KELVRA_LISTEN capture started again");
}

// The notice the loss raised stays up, and the row says what the list found.
void ListenRecovery::give_up(api::MainWindow& window) {
  context_.routes->listen_capture_lost = false;
  loss_seen_ = false;
  wait_given_up_ = wait_given_up_ || app_awaited_;
  app_awaited_ = false;
  show_waiting(window, false);
  log::failure("KELVRA_LISTEN capture not started again");
}

void ListenRecovery::show_waiting(api::MainWindow& window, bool waiting) {
  devices::AudioRouteState& routes = *context_.routes;
  bool changed = false;
  for (std::size_t row = 0; row < routes.source_rows.size(); ++row) {
    auto* missing = std::get_if<listen::ListenMissingApp>(&routes.source_rows[row]);
    if (missing == nullptr) continue;
    const bool awaited = waiting && row == routes.selected_source && !missing->several_running;
    changed = changed || missing->awaited != awaited;
    missing->awaited = awaited;
  }
  if (changed) devices::show_listen_source_rows(window, routes);
}

// Only while the notice up is still the one device health raised: a later
// notice is about something else. A capture started again keeps the
// waiting text until it reports ready, which takes the notice down.
void ListenRecovery::show_waiting_notice(api::MainWindow& window, devices::RaisedNotice& notice) {
  const bool ours = !notice.text.empty() && window.get_notice_text() == notice.text;
  if (!start_wait_notice_.empty()) {
    // A start's wait says so in the row's words; it ends with the wait.
    const bool shown = ours && notice.text == start_wait_notice_;
    if (shown && app_awaited_) return;
    if (shown) devices::take_down_notice(window, notice);
    start_wait_notice_.clear();
  }
  const bool waiting_shown = ours && notice.text == waiting_for_app_notice;
  if (app_awaited_ && ours && !waiting_shown) {
    notice_before_wait_ = notice.text;
    devices::raise_notice(window, notice, std::string(waiting_for_app_notice));
  } else if (wait_given_up_ && waiting_shown && !notice_before_wait_.empty()) {
    devices::raise_notice(window, notice, notice_before_wait_);
  }
  if (!app_awaited_ && !waiting_shown) notice_before_wait_.clear();
  wait_given_up_ = false;
}

}  // namespace kelvra::app::meeting
