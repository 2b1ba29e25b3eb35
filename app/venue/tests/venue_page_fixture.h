#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/store/settings_store.h"
#include "app/store/shared_settings.h"
#include "app/venue/venue_view_state.h"
#include "base/environment.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::venue {

inline audio_routing::DeviceEntry venue_device(std::string id, std::string name) {
  return {id, std::move(name), id, 48000};
}

// Settings saved in a fresh data folder, the venue page's state with a
// catalog of two microphones and two speakers, and a window.
struct VenuePageFixture : ::testing::Test {
  VenuePageFixture() {
    environment.set("APPDATA", folder.path().string());
    settings->save = [this](const store::Settings& record) { return store.save_settings(record); };
    state.catalog.inputs = {venue_device("mic-1", "Room Mic"), venue_device("mic-2", "Desk Mic")};
    state.catalog.outputs = {venue_device("spk-1", "Hall Speaker"), venue_device("spk-2", "Booth Speaker")};
    state.catalog.default_input = "mic-1";
    state.catalog.default_output = "spk-1";
  }

  std::filesystem::path settings_file() const { return folder.path() / "Kelvra" / "settings.toml"; }
  bool anything_saved() const { return std::filesystem::is_regular_file(settings_file()); }
  store::Settings saved() { return store.load_settings(); }
  // A non-empty folder where settings.toml goes: every save fails, even as root.
  void block_saves() const { std::filesystem::create_directories(settings_file() / "blocked"); }

  // How often the window was given `name`.
  std::size_t writes_of(const std::string& name) const {
    return std::count_if(window->record().begin(), window->record().end(),
                         [&](const std::string& entry) { return entry.starts_with(name + "="); });
  }

  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  store::SettingsStore store{environment};
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  VenueViewState state;
};

}  // namespace kelvra::app::venue
