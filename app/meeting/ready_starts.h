#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "api/main_window.h"
#include "app/devices/audio_route_state.h"
#include "app/meeting/meeting_start.h"
#include "app/session/guarded.h"
#include "app/session/session_commands.h"
#include "app/store/shared_settings.h"
#include "base/clock.h"
#include "base/timings.h"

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
  // A start that sent no direction's Start for this long ends.
  const Clock* clock = &Clock::system();
  std::chrono::milliseconds audio_wait = Timings::defaults().start_audio_wait;
};

// Each device-health tick, after the readings: sends the Start of each
// pending direction whose route is ready, after dropping pending starts
// that a newer command made stale. A full channel keeps the start for the
// next tick; a closed one ends the meeting. A start whose inputs were not
// ready within the audio wait ends too, saying why: the sound server's
// state while it cannot be used, else that the audio devices want a look.
// Then the start's state follows. UI thread only.
void send_ready_starts(api::MainWindow& window, const ReadyStartsContext& context);

}  // namespace kelvra::app::meeting
