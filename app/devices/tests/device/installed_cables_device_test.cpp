/*
 * Turns the two installed flags into cable sinks on a private PulseAudio daemon and checks the
 * outcome by listing that daemon's sinks. Every test begins with no cables and an empty data
 * folder. The flags reach the code under test through the shared settings, and the ids of the
 * loaded cables come back through the route registry. Cables are loaded by a direct restore, by an
 * install, by a window button, and by a keeper that stays alive while the daemon is killed and
 * started again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "app/devices/audio_setup_handlers.h"
#include "app/devices/installed_cables.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/cable_detection.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"
#include "testing/wait_until.h"

namespace kelvra::app::devices {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;

// A daemon of the test's own without cables, the real setup program, and
// settings in a fresh data folder.
class InstalledCablesOnOwnDaemon : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(daemon.running()) << daemon.log();
    environment.set("APPDATA", data.path().string());
    // Polling each 20 ms fits about 750 looks into the 15 s wait, so a quick endpoint costs little
    // time and a slow one still passes.
    timings.driver_endpoint_poll = 20ms;
    timings.driver_endpoint_wait = 15s;
  }

  InstalledCablesContext context() {
    // The lambda below keeps its own copy of this folder, since it can be called after context()
    // has returned.
    const std::filesystem::path programs = std::filesystem::path(KELVRA_DRIVER_SETUP_PROGRAM).parent_path();
    return InstalledCablesContext{
        .install = {{controllers, routes, cables}, settings, store, [programs] { return std::optional(programs / "kelvra"); },
                    timings},
        .server = std::make_shared<const platform::PulseClient>(daemon.server()),
        .watch_poll = 20ms,
        .server_retry = 100ms,
    };
  }

  // Changes the settings in memory only. Nothing is saved, so whatever a test later loads from the
  // store was written by the code under test.
  void flag(bool virtual_cable, bool hifi_cable) {
    settings->settings.virtual_cable_installed = virtual_cable;
    settings->settings.hifi_cable_installed = hifi_cable;
  }

  // How many sinks carry each cable's name (the server would rename a
  // second one, so count by prefix).
  std::pair<int, int> cable_sinks() const {
    const std::string listed = daemon.pactl({"list", "short", "sinks"}).out;
    auto count = [&](std::string_view name) {
      int found = 0;
      for (std::size_t at = listed.find(name); at != std::string::npos; at = listed.find(name, at + 1)) {
        // "_output" is 7 characters long. `kelvra_speak_cable` followed by a tab counts, and so
        // does a renamed `kelvra_speak_cable.2`, but `kelvra_speak_cable_output` does not. At the
        // end of the text compare() takes the shorter rest, so a name there still counts.
        if (listed.compare(at + name.size(), 7, "_output") != 0) ++found;
      }
      return found;
    };
    return {count("kelvra_speak_cable"), count("kelvra_listen_cable")};
  }

  // Declared first because the members below take its address while they are built; it is also
  // destroyed last, after everything that talks to it.
  PrivatePulseDaemon daemon{{.cables = false}};
  ScopedPulseServer aim{daemon.server()};
  audio_routing::AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables{platform::PulseClient(daemon.server())};
  kelvra::testing::TemporaryFolder data;
  FakeEnvironment environment;
  std::shared_ptr<store::SettingsStore> store = std::make_shared<store::SettingsStore>(environment);
  std::shared_ptr<store::SharedSettings> settings = std::make_shared<store::SharedSettings>();
  Timings timings = Timings::defaults();
};

TEST_F(InstalledCablesOnOwnDaemon, OnlyTheCablesTheUserInstalledAreLoadedAndNeverTwice) {
  struct Case {
    bool virtual_cable;
    bool hifi_cable;
    std::pair<int, int> sinks;
  };
  // Each row on top of the one before: a present cable stays as it is.
  const Case table[] = {
      {false, false, {0, 0}},
      {false, true, {0, 1}},
      {true, true, {1, 1}},
      {true, true, {1, 1}},
  };
  for (const Case& row : table) {
    flag(row.virtual_cable, row.hifi_cable);
    // The daemon, registry and settings carry over between rows, so the last row repeats its flags
    // on loaded cables and would show a second sink as {2, 1} or {1, 2}.
    const Status restored = restore_installed_cables(context());
    EXPECT_TRUE(restored.ok()) << restored.error().user_text;
    EXPECT_EQ(cable_sinks(), row.sinks) << row.virtual_cable << row.hifi_cable;
  }
  // The routes lead to the loaded cables.
  ASSERT_TRUE(routes.current().ok());
  EXPECT_EQ(routes.current()->speak_render_id, "kelvra_speak_cable");
  EXPECT_EQ(routes.current()->listen_capture_id, "kelvra_listen_cable_output");
}

TEST_F(InstalledCablesOnOwnDaemon, AnInstallIsRemembered) {
  // No flag is set beforehand, so a true flag below can only come from the install itself, both in
  // the saved settings and in memory.
  const Status installed = install_virtual_driver(context().install);
  ASSERT_TRUE(installed.ok()) << installed.error().user_text;
  EXPECT_TRUE(store->load_settings().virtual_cable_installed);
  EXPECT_FALSE(store->load_settings().hifi_cable_installed);
  EXPECT_TRUE(settings->settings.virtual_cable_installed);
}

TEST_F(InstalledCablesOnOwnDaemon, TheHifiCableButtonRemembersTheCable) {
  auto window = std::make_shared<kelvra::testing::FakeMainWindow>();
  auto context = std::make_shared<const AudioSetupContext>(AudioSetupContext{
      .window = api::MainWindowWeak(window),
      .dispatcher = std::make_shared<kelvra::testing::ManualDispatcher>(),
      .routing = {controllers, routes, cables},
      .settings = settings,
      .store = store,
      .formats = nullptr,
      .server = std::make_shared<const platform::PulseClient>(daemon.server()),
      .state = std::make_shared<AudioRouteState>(),
  });
  install_audio_setup_handlers(*window, context, [] {});
  // The dispatcher is never run here, so the cable has to be loaded and saved by the time invoke()
  // returns.
  window->callbacks().open_cable_download_page.invoke();
  EXPECT_EQ(cable_sinks(), std::make_pair(0, 1));
  EXPECT_TRUE(store->load_settings().hifi_cable_installed);
  EXPECT_FALSE(store->load_settings().virtual_cable_installed);
}

// Each restore is told, once its cables are there, so the window looks
// again: at start and after the restart.
TEST_F(InstalledCablesOnOwnDaemon, AfterTheServerRestartsTheCablesComeBackByThemselves) {
  flag(true, true);
  // Atomic because the callback may run on another thread while this one polls. Both are declared
  // before the keeper, so they outlive it.
  std::atomic<int> told = 0;
  std::atomic<bool> present_when_told = true;
  InstalledCablesContext keeping = context();
  keeping.restored = [&] {
    if (cable_sinks() != std::make_pair(1, 1)) present_when_told = false;
    // Counted last: once the test sees told reach 2, the looks of both restores are already in
    // present_when_told.
    ++told;
  };
  InstalledCablesKeeper keeper(std::move(keeping));
  ASSERT_TRUE(kelvra::testing::wait_until([&] { return told >= 1; }, 60s));
  EXPECT_EQ(keeper.restores(), 1u);
  EXPECT_EQ(cable_sinks(), std::make_pair(1, 1));

  // The keeper is not rebuilt, so the client it got at the start has to find the new daemon at the
  // same address.
  ASSERT_TRUE(daemon.kill());
  // A new daemon has none of them (the keeper may be quicker than a look).
  ASSERT_TRUE(daemon.start()) << daemon.log();
  ASSERT_TRUE(kelvra::testing::wait_until([&] { return told >= 2; }, 60s));
  EXPECT_TRUE(present_when_told);
  EXPECT_EQ(cable_sinks(), std::make_pair(1, 1));
  // Asks through the driver and controllers made before the kill, which shows that they too work
  // against the new daemon and not just pactl.
  auto detection = audio_routing::detect_windows_cables(cables, controllers);
  ASSERT_TRUE(detection.ok()) << detection.error().user_text;
  EXPECT_EQ(detection->vb_cable.kind, audio_routing::CableStatusKind::Ready);
  EXPECT_EQ(detection->hifi_cable.kind, audio_routing::CableStatusKind::Ready);
}

}  // namespace
}  // namespace kelvra::app::devices
