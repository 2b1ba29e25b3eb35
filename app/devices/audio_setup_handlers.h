#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "api/main_window.h"
#include "api/main_window_weak.h"
#include "api/ui_dispatcher.h"
#include "app/devices/audio_route_state.h"
#include "app/devices/device_choice_handlers.h"
#include "platform/linux/cable_autostart.h"
#include "app/store/settings_store.h"
#include "app/store/shared_settings.h"
#include "app/window/ui_worker.h"
#include "audio-routing/audio_routing.h"
#include "base/timings.h"
#include "platform/endpoint_format_control.h"
#include "platform/linux/pulse_client.h"
#include "platform/running_program.h"

namespace kelvra::app::devices {

// What the cable setup handlers and their workers reach. A worker keeps
// what it uses of this until it ends, so it may outlive the window's
// handlers and the program; the routing, threads and timings referenced
// are the process's start-up parts, which last until it ends.
struct AudioSetupContext {
  api::MainWindowWeak window;  // where the workers' results go
  std::shared_ptr<api::UiDispatcher> dispatcher;
  audio_routing::AudioRouting routing;
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<store::SettingsStore> store;
  std::shared_ptr<platform::EndpointFormatControl> formats;
  std::shared_ptr<const platform::PulseClient> server;  // where the Hi-Fi Cable is created
  std::shared_ptr<AudioRouteState> state;
  window::WorkerThreads& threads = window::WorkerThreads::system();
  // The running program's file; the driver setup program stands beside it.
  std::function<std::optional<std::filesystem::path>()> program_path = platform::running_program_path;
  const Timings& timings = Timings::defaults();
  // The meeting pickers: the setup asks them for new device lists and
  // switches the other side to the meeting bus through them. None: neither.
  std::shared_ptr<const DeviceChoiceContext> devices{};
  // The login entry an installed cable gets; none: no entry is written.
  std::shared_ptr<const platform::CableAutostart> autostart{};
  // Asked of their owners: the setup waits while either holds the devices.
  std::function<bool()> meeting_running = [] { return false; };
  std::function<bool()> venue_running = [] { return false; };
};

inline constexpr std::string_view hifi_cable_not_ready_text =
    "Hi-Fi Cable is not ready. Detect again and follow the setup guide.";

// The window's cable setup actions. Each runs on the UI thread with the
// window alive; the slow work runs on a worker thread whose result reaches
// the window through the audio setup continuations.

// Installs the virtual microphone unless an installation is under way.
void install_virtual_devices(api::MainWindow& window, const AudioSetupContext& context);

// Moves the other side's audio to the detected Hi-Fi Cable, saved, then
// connects the meeting-bus source. Only while nothing runs or prepares and
// the Hi-Fi Cable is ready.
void use_hifi_cable(api::MainWindow& window, const AudioSetupContext& context);

// Remembers that the user declined the Hi-Fi Cable recommendation.
void dismiss_hifi_recommendation(api::MainWindow& window, const AudioSetupContext& context);

// Forgets the verified signature (saved first) and runs the cable signal
// and isolation test. Only while nothing runs or prepares.
void start_cable_test(api::MainWindow& window, const AudioSetupContext& context);

// Sets the Hi-Fi Cable endpoints to stereo 48 kHz on a worker. Refused
// while anything runs, prepares or refreshes the devices.
void configure_hifi_cable(api::MainWindow& window, const AudioSetupContext& context);

// The start control and the audio setup guide's actions, installed once at
// start: the start handler the caller passes, then the cable state from a
// fresh detection (nothing is shown when it fails), then Hi-Fi
// configuration, the Hi-Fi Cable button, the sound panel, the
// recommendation's dismissal and the cable test. Blocks for one detection.
// The window's handlers keep `context` and act only while its weak handle
// upgrades.
void install_audio_setup_handlers(api::MainWindow& window, const std::shared_ptr<const AudioSetupContext>& context,
                                  std::function<void()> start_translation);

}  // namespace kelvra::app::devices
