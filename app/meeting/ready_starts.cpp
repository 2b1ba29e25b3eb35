/*
 * Turns pending starts into Start commands once their audio routes are ready, one pass per tick.
 * The start holds what is pending, the routes say what is ready, and the command generation
 * decides whether a start still counts. A pass tries both directions, then judges the audio wait,
 * then publishes the resulting state to the window.
 */
#include "app/meeting/ready_starts.h"

#include <mutex>
#include <string>
#include <string_view>

#include "app/devices/raised_notice.h"
#include "app/devices/sound_server_view.h"
#include "app/managed/account_card.h"
#include "base/log.h"

namespace kelvra::app::meeting {
namespace {

using api::MeetingDirection;

constexpr std::string_view check_audio_devices_text = "请检查音频设备";

// Sends the direction's Start at its recorded generation when it is pending
// and its route is ready.
void send_ready_start(api::MainWindow& window, const ReadyStartsContext& context, MeetingDirection direction,
                      bool route_ready) {
  MeetingStart& start = *context.start;
  // Called even when the route is not ready, because the current generation also lets the start
  // drop a stale entry. Empty means nothing to send now.
  const std::optional<std::uint64_t> generation =
      start.take_ready(direction, context.commands.current_generation(direction), route_ready);
  if (!generation) return;
  const providers::ProviderKind service = context.service->get();
  api::LanguagePair pair;
  {
    // The pair is copied so the lock is released before the dispatch.
    std::lock_guard lock(context.meeting_pair->mutex);
    pair = context.meeting_pair->pair;
  }
  const session::GenerationDispatch sent =
      dispatch_if_generation(context.commands, session::SessionCommand::start(pair, direction, service), *generation);
  switch (sent.outcome) {
    case session::DispatchOutcome::Full:
      // `take_ready` has already removed the start, so a full channel has to record it again,
      // under the generation the dispatch returned.
      start.restart_direction(direction, true, sent.generation);
      return;
    case session::DispatchOutcome::Closed:
      // `stop_meeting` may be empty, so the session's end is reported here as well.
      if (context.stop_meeting) context.stop_meeting();
      start.session_ended(window, session::MeetingEnd::ControlClosed);
      window.set_notice_text("音频会话控制线程已关闭");
      return;
    case session::DispatchOutcome::Sent:
    case session::DispatchOutcome::Stale:
      return;
  }
}

// Audio that never came ready: the start ends instead of showing itself
// connecting to a service it never reached.
void end_start_without_audio(api::MainWindow& window, const ReadyStartsContext& context) {
  // Empty means the sound server answers, and the devices are then named as the cause.
  const std::string_view server = devices::sound_server_trouble_text(*context.routes);
  log::failure("KELVRA_START phase=audio_wait_over waited_ms={} sound_server={}", context.audio_wait.count(),
               server.empty() ? "answers" : context.routes->sound_server_not_responding ? "not_responding" : "not_running");
  if (context.stop_meeting) context.stop_meeting();
  context.start->session_ended(window, session::MeetingEnd::AudioNotReady);
  // The server's words are its notice, which its return takes down.
  if (server.empty()) {
    window.set_notice_text(std::string(check_audio_devices_text));
  } else {
    devices::raise_notice(window, context.routes->listing_notice, std::string(server));
  }
}

}  // namespace

void send_ready_starts(api::MainWindow& window, const ReadyStartsContext& context) {
  const devices::AudioRouteState& routes = *context.routes;
  send_ready_start(window, context, MeetingDirection::Speak, routes.speak_route_ready());
  send_ready_start(window, context, MeetingDirection::Listen, routes.listen_route_ready());
  // Judged after both sends, so a route that became ready on this very tick still gets its Start
  // before the wait can end the meeting.
  if (context.start->inputs_wait_over(context.clock->steady_now(), context.audio_wait)) {
    end_start_without_audio(window, context);
  }
  context.start->publish(window);
}

}  // namespace kelvra::app::meeting
