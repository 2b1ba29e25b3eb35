#pragma once

#include <functional>
#include <memory>

#include "api/main_window.h"
#include "api/main_window_weak.h"
#include "app/devices/audio_route_state.h"
#include "app/devices/device_refresh.h"
#include "app/devices/source_app_listing.h"
#include "app/session/meeting_actions.h"
#include "app/session/session_commands.h"
#include "app/store/settings_store.h"
#include "app/store/shared_settings.h"
#include "app/workers/audio_catalog.h"
#include "app/workers/source_control.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/microphone_follower.h"
#include "audio-routing/output_follower.h"

namespace kelvra::app::devices {

// What the meeting device pickers' handlers reach. The long-lived audio
// threads are absent (null) when they could not be started; the handlers
// then show that instead.
struct DeviceChoiceContext {
  api::MainWindowWeak window;
  std::shared_ptr<AudioRouteState> state;
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<store::SettingsStore> store;
  // For the meeting device labels; the process's, never released.
  audio_routing::AudioControllerRegistry& controllers;
  session::SessionCommands commands;  // queue B and the Stop of Listen
  session::MeetingActions meeting;
  std::shared_ptr<audio_routing::MicrophoneFollower> microphone;
  std::shared_ptr<audio_routing::OutputFollower> output;
  std::shared_ptr<workers::SourceControlHandle> source_control;  // shares the ownership of its control
  DeviceRefresh refresh{};
  // Finds a chosen application afresh before a running meeting captures
  // it; none: the row as it stands.
  std::shared_ptr<SourceAppListing> apps{};
  // Cable setup switches to the meeting bus through connect_listen_source.
  std::function<bool()> venue_running = [] { return false; };  // asked of the venue
};

inline constexpr std::string_view microphone_worker_missing_text = "麦克风工作线程不可用";
inline constexpr std::string_view output_worker_missing_text = "译声输出工作线程不可用";
inline constexpr std::string_view source_worker_missing_text = "对方来源工作线程不可用";

// The handlers of the meeting device pickers. Each acts on the UI thread
// while the window lives, except where noted. A choice reaches its audio
// thread at once, is stored in the settings (a failed save is logged and
// never undoes the choice) and then shown. Choosing the row already in use,
// or a row that does not exist, changes nothing.

// Clamps to 0..100 and applies it to the translated audio at once; the
// volume is saved whether or not the window still exists.
void change_speaker_volume(const DeviceChoiceContext& context, int percent);
// Moves the translated audio to another output; it counts as not playing
// until the output follower plays there.
void change_playback_device(const DeviceChoiceContext& context, int row);
// Switches the followed microphone: while a meeting runs the follower
// captures the new device, else nothing (the choice is only stored).
void change_microphone(const DeviceChoiceContext& context, int row);
// Stops Listen and hands the new source to the source control (an
// application once the applications are listed again, so the capture takes
// the process running now); while a meeting runs, Listen starts again once
// its inputs are ready.
void connect_listen_source(const DeviceChoiceContext& context, int row);
// Switches the other side from the meeting bus to the whole system while
// nothing runs or prepares.
void select_listen_source(const DeviceChoiceContext& context);
// Asks the catalog worker for new device lists (asked even when the window
// is gone); the rows follow when the answer is drained.
void refresh_audio_devices(const DeviceChoiceContext& context);
// The same, asked by the user as a detection: the window shows it pending
// until the answer, which the setup guide reports.
void start_device_detection(const DeviceChoiceContext& context);

// Installs the seven handlers on the window; they keep `context` and do
// nothing off the UI thread or once the window is gone.
void install_device_choice_handlers(api::MainWindow& window, const std::shared_ptr<const DeviceChoiceContext>& context);

}  // namespace kelvra::app::devices
