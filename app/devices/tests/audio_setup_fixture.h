#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/devices/audio_setup_results.h"
#include "app/workers/audio_catalog.h"
#include "audio-routing/cable_detection.h"
#include "base/channel.h"
#include "base/environment.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::testing {

// Both cables ready with the four route endpoints at 48 kHz stereo.
inline audio_routing::WindowsCableDetection ready_detection() {
  using audio::AudioDevice;
  using audio::StreamDirection;
  audio_routing::WindowsCableDetection detection;
  detection.routes = {"speak", "speak_output", "listen", "listen_output"};
  detection.endpoints = {AudioDevice{"speak_output", "CABLE Output", 48000, 2, StreamDirection::Input},
                         AudioDevice{"listen_output", "Hi-Fi Cable Output", 48000, 2, StreamDirection::Input},
                         AudioDevice{"speak", "CABLE Input", 48000, 2, StreamDirection::Output},
                         AudioDevice{"listen", "Hi-Fi Cable Input", 48000, 2, StreamDirection::Output}};
  detection.vb_cable = audio_routing::CableStatus::of(audio_routing::CableStatusKind::Ready);
  detection.hifi_cable = audio_routing::CableStatus::of(audio_routing::CableStatusKind::Ready);
  return detection;
}

// A catalog worker without a thread: the requests it takes are counted.
struct CountedCatalogRequests {
  Channel<workers::CatalogRequest> requests = make_channel<workers::CatalogRequest>(16);
  Channel<workers::DeviceCatalog> results = make_channel<workers::DeviceCatalog>(1);
  devices::DeviceRefresh refresh{std::make_shared<workers::AudioCatalogWorker>(
      requests.sender, std::move(results.receiver), std::make_shared<std::atomic<std::uint64_t>>(0),
      std::make_shared<std::atomic<bool>>(false), std::thread())};

  // Every request taken so far.
  int count() {
    while (requests.receiver.try_receive().value) ++taken;
    return taken;
  }
  int taken = 0;
};

// Settings and their store in a fresh data folder.
struct SettingsInFreshFolder {
  SettingsInFreshFolder() { environment.set("APPDATA", folder.path().string()); }

  std::filesystem::path settings_file() const { return folder.path() / "Kelvra" / "settings.toml"; }

  // A folder that is not empty where settings.toml goes: every save fails.
  void break_saving() const {
    std::filesystem::create_directories(settings_file() / "blocked");
  }

  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  std::shared_ptr<store::SettingsStore> shared_store = std::make_shared<store::SettingsStore>(environment);
  store::SettingsStore& store = *shared_store;
  std::shared_ptr<store::SharedSettings> shared_settings = std::make_shared<store::SharedSettings>();
  store::SharedSettings& settings = *shared_settings;
};

// A window, settings in a fresh data folder and the routes in force.
struct AudioSetupFixture : SettingsInFreshFolder {
  audio_routing::WindowsRouteRegistry routes;
  CountedCatalogRequests catalog;
  devices::AudioSetupRoutes setup{shared_settings, shared_store, routes, catalog.refresh};
  kelvra::testing::FakeMainWindow window;
};

}  // namespace kelvra::app::testing
