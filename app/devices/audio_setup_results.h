#pragma once

#include <memory>

#include "api/main_window.h"
#include "app/devices/audio_route_state.h"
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
  // The pickers' state, which notes the cables' state the routes bring.
  std::shared_ptr<AudioRouteState> state = std::make_shared<AudioRouteState>();
};

// The continuations of the audio-setup workers. Each runs on the UI thread
// (posted with api::post_update) and takes the settings lock only while it
// reads or changes the settings, never across a window write or invoke.

// Clears the verified routes' signature, reconciles, installs and saves
// the detected routes under the settings lock, then shows the cables. A
// failed save keeps the new routes in memory and comes back.
Status apply_new_routes(api::MainWindow& window, const AudioSetupRoutes& setup,
                        const audio_routing::WindowsCableDetection& detection);

// The automatic Hi-Fi Cable configuration of the audio setup; it ends the
// configuration `routes` notes.
void apply_hifi_configuration_result(api::MainWindow& window, AudioRouteState& routes, const AudioSetupRoutes& setup,
                                     Result<audio_routing::WindowsCableDetection> result);

// The virtual cable installation, which `state` marks as ended; a success
// asks for new device lists.
void apply_driver_install_result(api::MainWindow& window, AudioRouteState& state, const DeviceRefresh& refresh,
                                 const Status& result);

// The installed-cables keeper reached a server and restored what it lacked:
// the cables are detected and the devices listed again, as after an
// installation, so the views read what is there now. Nothing while an
// installation runs: its own result asks.
void apply_cables_restored(api::MainWindow& window, const AudioRouteState& state, const DeviceRefresh& refresh);

// The cable signal and isolation test; new device lists follow either way.
void apply_cable_test_result(api::MainWindow& window, AudioRouteState& state, const DeviceRefresh& refresh,
                             const Status& result);

}  // namespace kelvra::app::devices
