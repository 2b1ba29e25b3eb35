#include "app/meeting/listen_recovery.h"

#include <variant>

#include "base/log.h"

namespace kelvra::app::meeting {
namespace {

using api::MeetingDirection;

bool captured_by_the_program(const listen::ListenSource& source) {
  return std::holds_alternative<listen::ListenApp>(source) || std::holds_alternative<listen::ListenSystem>(source);
}

}  // namespace

void ListenRecovery::tick(const api::MainWindowWeak& weak) {
  devices::AudioRouteState& routes = *context_.routes;
  if (!context_.start->running()) {
    routes.listen_capture_lost = false;
    loss_seen_ = false;
    restarts_in_a_row_ = 0;
    return;
  }
  if (!routes.listen_capture_lost) {
    loss_seen_ = false;
    return;
  }
  const auto now = context_.now();
  if (!loss_seen_) {
    loss_seen_ = true;
    unlisted_since_.reset();
    if (last_restart_ && now - *last_restart_ >= lasting_capture) restarts_in_a_row_ = 0;
    log::failure("KELVRA_LISTEN capture ended; restarting once the sound server answers");
  }
  if (restarts_in_a_row_ >= most_restarts_in_a_row) return give_up();
  if (!context_.apps || !context_.source_control || context_.apps->busy()) return;
  if (last_try_ && now - *last_try_ < listen_recovery_interval) return;
  last_try_ = now;
  // The listing asks the sound server, so it also tells whether it answers
  // for system audio.
  context_.apps->list(weak, [self = shared_from_this()](api::MainWindow& window,
                                                        const Result<listen::ListenSource>& found) {
    self->listed(window, found);
  });
}

void ListenRecovery::listed(api::MainWindow&, const Result<listen::ListenSource>& found) {
  const devices::AudioRouteState& routes = *context_.routes;
  // A new choice of source, or the end of the meeting, came meanwhile.
  if (!routes.listen_capture_lost || !context_.start->running()) return;
  if (!found) return;  // the server does not answer yet
  if (captured_by_the_program(*found)) return restart(*found);
  if (!std::holds_alternative<listen::ListenMissingApp>(*found)) return give_up();
  const auto now = context_.now();
  if (!unlisted_since_) unlisted_since_ = now;
  if (now - *unlisted_since_ > unlisted_app_patience) give_up();
}

void ListenRecovery::restart(const listen::ListenSource& source) {
  devices::AudioRouteState& routes = *context_.routes;
  routes.listen_capture_lost = false;
  loss_seen_ = false;
  ++restarts_in_a_row_;
  last_restart_ = context_.now();
  const std::uint64_t generation = session::send_stop_command(context_.commands, MeetingDirection::Listen);
  context_.start->restart_direction(MeetingDirection::Listen, true, generation);
  routes.source_ready = false;
  if (auto requested = workers::request_listen_source(context_.source_control->handle(), source); !requested) {
    context_.start->restart_direction(MeetingDirection::Listen, false, generation);
    log::failure("KELVRA_LISTEN restart failed: {}", requested.error().user_text);
    return;
  }
  log::failure("KELVRA_LISTEN capture started again");
}

// The notice the loss raised stays up, and the row says what the list found.
void ListenRecovery::give_up() {
  context_.routes->listen_capture_lost = false;
  loss_seen_ = false;
  log::failure("KELVRA_LISTEN capture not started again");
}

}  // namespace kelvra::app::meeting
