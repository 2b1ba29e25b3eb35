#pragma once

#include <cstdint>
#include <memory>

#include "api/main_window.h"
#include "app/devices/device_refresh.h"
#include "app/store/settings_store.h"
#include "app/store/shared_settings.h"
#include "audio-routing/cable_detection.h"
#include "audio-routing/route_registry.h"
#include "base/result.h"

namespace kelvra::app::devices {

// What applying newly detected routes reaches: the one settings record with
// its lock, the store that saves it and the process's routes in force.
struct AudioSetupRoutes {
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<store::SettingsStore> store;
  audio_routing::WindowsRouteRegistry& routes;  // the process's, never released
  DeviceRefresh refresh{};                      // after new routes
};

// A Hi-Fi Cable preflight's outcome, with the routes and the preflight
// generation the start stamped on it.
struct AudioPreflightOutcome {
  audio_routing::WindowsAudioRoutes routes;
  std::uint32_t generation = 0;
  Result<audio_routing::WindowsCableDetection> result;
};

// The continuations of the audio-setup workers. Each runs on the UI thread
// (posted with api::post_update) and takes the settings lock only while it
// reads or changes the settings, never across a window write or invoke.

// The preflight before a start from the meeting bus: when its start is
// still pending and nothing it depends on changed, applies the new routes
// and hands the start to the device refresh; else reports the failure.
void apply_audio_preflight_result(api::MainWindow& window, const AudioSetupRoutes& setup,
                                  AudioPreflightOutcome outcome);

// The automatic Hi-Fi Cable configuration of the audio setup.
void apply_hifi_configuration_result(api::MainWindow& window, const AudioSetupRoutes& setup,
                                     Result<audio_routing::WindowsCableDetection> result);

// The virtual cable installation; a success asks for new device lists.
void apply_driver_install_result(api::MainWindow& window, const DeviceRefresh& refresh, const Status& result);

// The cable signal and isolation test; new device lists follow either way.
void apply_cable_test_result(api::MainWindow& window, const DeviceRefresh& refresh, const Status& result);

inline constexpr std::string_view selection_changed_text = "Audio or account selection changed; start again";

}  // namespace kelvra::app::devices
