#include "app/meeting/ready_starts.h"

#include <mutex>

#include "app/managed/account_card.h"

namespace kelvra::app::meeting {
namespace {

using api::MeetingDirection;

// Sends the direction's Start at its recorded generation when it is pending
// and its route is ready.
void send_ready_start(api::MainWindow& window, const ReadyStartsContext& context, MeetingDirection direction,
                      bool route_ready) {
  MeetingStart& start = *context.start;
  const std::optional<std::uint64_t> generation =
      start.take_ready(direction, context.commands.current_generation(direction), route_ready);
  if (!generation) return;
  const providers::ProviderKind service = context.service->get();
  api::LanguagePair pair;
  {
    std::lock_guard lock(context.meeting_pair->mutex);
    pair = context.meeting_pair->pair;
  }
  const session::GenerationDispatch sent =
      dispatch_if_generation(context.commands, session::SessionCommand::start(pair, direction, service), *generation);
  switch (sent.outcome) {
    case session::DispatchOutcome::Full:
      start.restart_direction(direction, true, sent.generation);
      return;
    case session::DispatchOutcome::Closed:
      if (context.stop_meeting) context.stop_meeting();
      start.session_ended(window, session::MeetingEnd::ControlClosed);
      window.set_notice_text("音频会话控制线程已关闭");
      return;
    case session::DispatchOutcome::Sent:
    case session::DispatchOutcome::Stale:
      return;
  }
}

}  // namespace

void send_ready_starts(api::MainWindow& window, const ReadyStartsContext& context) {
  const devices::AudioRouteState& routes = *context.routes;
  send_ready_start(window, context, MeetingDirection::Speak, routes.speak_route_ready());
  send_ready_start(window, context, MeetingDirection::Listen, routes.listen_route_ready());
  context.start->publish(window);
}

}  // namespace kelvra::app::meeting
