#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "api/main_window_weak.h"
#include "api/provider_kind.h"
#include "app/devices/audio_route_state.h"
#include "app/devices/raised_notice.h"
#include "app/devices/sound_server_probe.h"
#include "app/session/meeting_actions.h"
#include "app/session/session_commands.h"
#include "app/store/shared_settings.h"
#include "app/workers/source_control.h"
#include "app/workers/source_state.h"
#include "audio-routing/microphone_follower.h"
#include "audio-routing/output_follower.h"
#include "audio-routing/virtual_mic_follower.h"

namespace kelvra::app::devices {

// What the device-health timer reaches. Every worker may be absent.
struct DeviceHealthContext {
  explicit DeviceHealthContext(session::SessionCommands commands) : commands(std::move(commands)) {}

  session::SessionCommands commands;
  session::MeetingActions meeting;
  std::shared_ptr<AudioRouteState> routes;
  std::shared_ptr<audio_routing::OutputFollower> output;
  std::shared_ptr<audio_routing::VirtualMicFollower> virtual_mic;
  std::shared_ptr<workers::SourceControl> source_control;
  std::shared_ptr<audio_routing::MicrophoneFollower> microphone;
  // Ends the meeting as the stop control does; empty: nothing to end.
  std::function<void()> stop_meeting{};
  // Sends the meeting's pending starts once the readings are in; empty:
  // none to send.
  std::function<void(api::MainWindow&)> send_starts{};
  // Asks the sound server whether it answers while nothing else has; none:
  // never asked.
  std::shared_ptr<SoundServerProbe> server_probe{};
};

// The workers' statuses as one tick read them.
struct DeviceReadings {
  std::optional<audio_routing::OutputFollowStatus> output{};
  std::optional<audio_routing::VirtualMicStatus> virtual_mic{};
  std::optional<workers::SourceState> source{};
  std::optional<audio_routing::MicrophoneStatus> microphone{};
};

// What the timer remembers between ticks, so it reacts to new statuses only.
struct DeviceHealthSeen {
  std::optional<std::uint64_t> output_changes;
  std::optional<std::uint64_t> virtual_mic_changes;
  std::uint64_t virtual_mic_losses = 0;  // losses the last ready status had behind it
  std::optional<std::uint64_t> source_revision;
  std::uint64_t source_selection = 0;
  std::uint64_t source_failures = 0;
  std::optional<std::uint64_t> microphone_changes;
  // Each device's notice, taken down once that device reports ready.
  RaisedNotice output_notice;
  RaisedNotice virtual_mic_notice;
  RaisedNotice source_notice;
  RaisedNotice microphone_notice;
};

// UI thread only.

DeviceReadings read_device_statuses(const DeviceHealthContext& context);

// Turns the readings into the route flags and the device texts (a device's
// notice comes down once it is ready again; none goes up while the sound
// server is down; the microphone's level reads 0 while its capture is not
// ready or the server is down) and, while
// translating, ends the meeting when the chosen other-side source fails
// (the meeting bus excepted) and clears the Listen pending start.
void apply_device_readings(api::MainWindow& window, const DeviceReadings& readings, DeviceHealthSeen& seen,
                           AudioRouteState& routes, const session::MeetingActions& meeting,
                           const std::function<void()>& stop_meeting);

// The 250 ms timer: readings, flags and texts, the sound server's
// question when it is due, the meeting's pending starts, then the window's
// enable flags.
void device_health_tick(const api::MainWindowWeak& weak, const DeviceHealthContext& context, DeviceHealthSeen& seen);

}  // namespace kelvra::app::devices
