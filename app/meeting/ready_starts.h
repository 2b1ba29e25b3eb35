#pragma once

#include <functional>
#include <memory>

#include "api/main_window.h"
#include "app/devices/audio_route_state.h"
#include "app/meeting/meeting_start.h"
#include "app/session/guarded.h"
#include "app/session/session_commands.h"
#include "app/store/shared_settings.h"

namespace kelvra::app::meeting {

// What sending the pending starts reaches.
struct ReadyStartsContext {
  explicit ReadyStartsContext(session::SessionCommands commands) : commands(std::move(commands)) {}

  session::SessionCommands commands;
  std::shared_ptr<MeetingStart> start;
  std::shared_ptr<devices::AudioRouteState> routes;
  std::shared_ptr<session::Guarded<api::ProviderKind>> service;  // the selected service
  std::shared_ptr<store::SharedMeetingPair> meeting_pair;
  // Ends the meeting as the stop control does; empty: nothing to end.
  std::function<void()> stop_meeting{};
};

// Each device-health tick, after the readings: sends the Start of each
// pending direction whose route is ready, after dropping pending starts
// that a newer command made stale. A full channel keeps the start for the
// next tick; a closed one ends the meeting. Then the start's state follows.
// UI thread only.
void send_ready_starts(api::MainWindow& window, const ReadyStartsContext& context);

}  // namespace kelvra::app::meeting
