/*
 * Runs cable detection, route installation and driver setup mostly against real sound daemons. The
 * first two tests take the process start's detection on its own, once with the shared daemon's
 * cables and once with a driver that cannot list devices. The fixture then gives each of its tests
 * a private daemon without cables and lets install_virtual_driver or open_hifi_cable_download work
 * on it, with a stub script or the real setup program. Outcomes are read back from the returned
 * text, the routes, the settings file and the daemon's module list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/controller/startup_steps.h"
#include "app/devices/hifi_cable_creation.h"
#include "app/devices/tests/audio_setup_fixture.h"
#include "app/devices/virtual_driver_install.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/cable_detection.h"
#include "platform/fake/fake_cable_driver.h"
#include "platform/fake/fake_secret_store.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::controller {
namespace {

using namespace std::chrono_literals;
using audio_routing::CableStatusKind;
using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using kelvra::testing::ScratchSink;
using kelvra::testing::TestCable;

// Settings in a fresh data folder.
struct SettingsFolder {
  // Runs after the members are built, so the store already holds this environment when APPDATA is
  // added to it.
  SettingsFolder() { environment.set("APPDATA", folder.path().string()); }
  // Where the store keeps its file under APPDATA; tests use it to plant a broken file or to see
  // that none was written.
  std::filesystem::path file() const { return folder.path() / "Kelvra" / "settings.toml"; }

  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  // Declared after `environment`, which it is built from. The install context takes the shared
  // pointer; the tests use the reference below.
  std::shared_ptr<store::SettingsStore> shared_store = std::make_shared<store::SettingsStore>(environment);
  store::SettingsStore& store = *shared_store;
};

// The process start's cable detection and route installation, on its own.
ProcessStart start_process(const SettingsFolder& data, platform::CableDriver& cables,
                           audio_routing::WindowsRouteRegistry& routes) {
  const platform::FakeSecretStore secrets;
  const StartupParts parts{
      .toolkit = {},
      .environment = data.environment,
      .secrets = secrets,
      .routing = {audio_routing::process_audio_controllers(), routes, cables},
  };
  return read_process_start({}, parts);
}

TEST(RouteDetectionAtStartOnTheFixture, InstallsBothDetectedPairs) {
  SettingsFolder data;
  platform::PulseCableDriver cables;
  audio_routing::WindowsRouteRegistry routes;
  const ProcessStart start = start_process(data, cables, routes);
  EXPECT_EQ(start.cable_failure, std::nullopt);
  // In order: speak render, speak capture, listen render, listen capture. The same four ids must
  // turn up in the returned settings, in the registry and in the file.
  const audio_routing::WindowsAudioRoutes expected{"kelvra_speak_cable", "kelvra_speak_cable_output",
                                                   "kelvra_listen_cable", "kelvra_listen_cable_output"};
  EXPECT_EQ(start.settings.windows_audio, expected);
  ASSERT_TRUE(routes.current().ok());
  EXPECT_EQ(*routes.current(), expected);
  // Read through a store that took no part in the start, so the routes must really have reached
  // the data folder.
  EXPECT_EQ(data.store.load_settings().windows_audio, expected);
}

TEST(RouteDetectionAtStartOnTheFixture, ADetectionFailureIsItsText) {
  SettingsFolder data;
  platform::FakeCableDriver cables;
  cables.set_unreachable(true);
  audio_routing::WindowsRouteRegistry routes;
  const ProcessStart start = start_process(data, cables, routes);
  EXPECT_EQ(start.cable_failure, "Cannot list the sound server's audio devices");
  // The folder is fresh, so a file here could only come from the start. A failed detection must
  // leave saved routes alone and write nothing.
  EXPECT_FALSE(std::filesystem::exists(data.file()));
}

// A daemon of the test's own without cables; a setup program stub beside a
// pretend "kelvra" in a folder of the test's own.
class CableSetupOnOwnDaemon : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a daemon
    // that did not come up.
    ASSERT_TRUE(daemon.running()) << daemon.log();
    ASSERT_TRUE(daemon.pin_defaults(anchor));
    // Short times keep the case where no cable ever appears quick: at 20 ms a poll, 300 ms leaves
    // room for about fifteen looks.
    timings.driver_endpoint_poll = 20ms;
    timings.driver_endpoint_wait = 300ms;
  }

  // `body` is the stub's shell script after "#!/bin/sh".
  void stub_setup_program(const std::string& body) {
    const auto program = programs.path() / "kelvra-driver-setup";
    // The mark is written before `body` runs, so even a script that kills itself has left it.
    std::ofstream(program) << "#!/bin/sh\necho started >> '" << (programs.path() / "started").string() << "'\n"
                           << body << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  bool stub_started() const { return std::filesystem::exists(programs.path() / "started"); }

  Status install(std::filesystem::path folder) {
    // The fourth entry gives the running program's path, and the setup program is looked for
    // beside it. No "kelvra" is created in the test's folder; the path only says where to look.
    devices::DriverInstallContext context{{controllers, routes, cables},
                                          shared_settings,
                                          data.shared_store,
                                          [folder] { return std::optional(folder / "kelvra"); },
                                          timings};
    return devices::install_virtual_driver(context);
  }
  std::string install_text(std::filesystem::path folder) {
    Status result = install(std::move(folder));
    // Success becomes the word "ok", so a test can compare either outcome as plain text.
    return result ? std::string("ok") : error_of(result).user_text;
  }

  int module_count() const {
    // The short listing prints one line per module, so the number of newlines is the number of
    // modules.
    const auto listed = daemon.pactl({"list", "short", "modules"});
    return static_cast<int>(std::count(listed.out.begin(), listed.out.end(), '\n'));
  }

  // Order matters from here on: the members below need the daemon's address when they are built,
  // and being destroyed in reverse they are gone before the daemon. `cables` is handed that
  // address directly, while the audio controllers are spawned without one and depend on `aim`
  // being in place first.
  PrivatePulseDaemon daemon{{.cables = false}};
  ScratchSink anchor{"Anchor", 48000, 2, daemon.server()};
  ScopedPulseServer aim{daemon.server()};
  audio_routing::AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables{platform::PulseClient(daemon.server())};
  SettingsFolder data;
  std::shared_ptr<store::SharedSettings> shared_settings = std::make_shared<store::SharedSettings>();
  store::SharedSettings& settings = *shared_settings;
  Timings timings = Timings::defaults();
  kelvra::testing::TemporaryFolder programs;
};

TEST_F(CableSetupOnOwnDaemon, AReadyCableStartsNothing) {
  TestCable speak{daemon.server(), {.sink_name = "speak",
                                    .hardware_id = std::string(audio_routing::vb_cable_hardware_id),
                                    .speaker = true}};
  ASSERT_TRUE(speak.loaded()) << speak.log();
  stub_setup_program("exit 0");
  EXPECT_EQ(install_text(programs.path()), "ok");
  // A setup that ended well could also lead to "ok", so the missing mark is what proves that
  // nothing was started.
  EXPECT_FALSE(stub_started());
}

TEST_F(CableSetupOnOwnDaemon, ACableThatNeedsAttentionIsNeverInstalledAgain) {
  // A speak cable without its capture end.
  TestCable speak{daemon.server(), {.sink_name = "speak",
                                    .hardware_id = std::string(audio_routing::vb_cable_hardware_id),
                                    .speaker = true,
                                    .remap_source = false}};
  ASSERT_TRUE(speak.loaded()) << speak.log();
  // This script would succeed, so the refusal has to come from the check made before any setup
  // program is run.
  stub_setup_program("exit 0");
  const std::string text = install_text(programs.path());
  EXPECT_TRUE(text.starts_with("VB-CABLE ")) << text;
  EXPECT_FALSE(stub_started());
}

TEST_F(CableSetupOnOwnDaemon, SetupProgramOutcomes) {
  // Must come before the first stub is written: the folder is still empty, which is the case of a
  // missing setup program.
  EXPECT_EQ(install_text(programs.path()), "当前开发目录没有驱动安装组件，请使用完整 Kelvra 安装包");

  struct Case {
    const char* script;
    const char* text;
  };
  // Status 3 means installed but waiting for a restart. 194 and 7 get the general failure text
  // with their number in it. `$$` is the script's own process id, so that script ends by signal 9
  // and has no exit status to show.
  const Case table[] = {
      {"exit 3", "驱动已安装；请保存工作并重启 Windows 后打开 Kelvra"},
      {"exit 194", "驱动安装失败（194），请查看系统提示"},
      {"exit 7", "驱动安装失败（7），请查看系统提示"},
      {"kill -9 $$", "驱动安装失败（signal: 9），请查看系统提示"},
      // The reason it gave, its last one, as the window words it.
      {"echo 'KELVRA_DRIVER_SETUP first' >&2; echo other >&2; echo 'KELVRA_DRIVER_SETUP module-null-sink: PulseAudio error 7' >&2; exit 1",
       "声音服务器拒绝添加虚拟声卡（错误 7）"},
      {"echo 'KELVRA_DRIVER_SETUP not one we know' >&2; exit 1", "驱动安装失败（1）：not one we know"},
      // Ends well, but no cable ever appears.
      {"exit 0", "驱动已安装，但端点尚未就绪；请重启 Windows 后打开 Kelvra"},
  };
  for (const auto& row : table) {
    stub_setup_program(row.script);
    EXPECT_EQ(install_text(programs.path()), row.text) << row.script;
    EXPECT_TRUE(stub_started());
  }
  // There, but it cannot be started: not the setup's failure, a refusal to run it.
  std::filesystem::permissions(programs.path() / "kelvra-driver-setup", std::filesystem::perms::owner_read);
  // 13 is EACCES on Linux: with only the read permission left, the file has no execute bit, which
  // starting it requires even of root.
  EXPECT_EQ(install_text(programs.path()), "安装未获授权或无法启动（13）");
}

TEST_F(CableSetupOnOwnDaemon, TheRealSetupProgramInstallsAndTheRoutesAreSaved) {
  // An unreadable settings.toml must not come back as defaults.
  std::filesystem::create_directories(data.file().parent_path());
  std::ofstream(data.file()) << "this is = not [toml";
  // Only the record in memory has this value. If the install built its save from the file, which
  // cannot be parsed, dark mode would come back false below.
  settings.settings.dark_mode = true;
  settings.save = [this](const store::Settings& record) { return data.store.save_settings(record); };
  // Replaces the 300 ms meant for stubs: the real program's cable has to appear in the daemon
  // before the install can end well.
  timings.driver_endpoint_wait = 15s;

  // The folder of the built setup program is enough, because the install appends the program's
  // name itself.
  ASSERT_EQ(install_text(std::filesystem::path(KELVRA_DRIVER_SETUP_PROGRAM).parent_path()), "ok");
  const store::Settings saved = data.store.load_settings();
  EXPECT_EQ(saved.windows_audio.speak_render_id, "kelvra_speak_cable");
  EXPECT_EQ(saved.windows_audio.speak_capture_id, "kelvra_speak_cable_output");
  EXPECT_TRUE(saved.dark_mode);
  EXPECT_EQ(settings.settings.windows_audio.speak_render_id, "kelvra_speak_cable");
}

TEST_F(CableSetupOnOwnDaemon, HifiCableIsCreatedOnce) {
  kelvra::testing::FakeMainWindow window;
  testing::CountedCatalogRequests catalog;
  devices::open_hifi_cable_download(window, platform::PulseClient(daemon.server()), catalog.refresh);
  EXPECT_EQ(window.state().audio_setup_message, "");
  EXPECT_EQ(catalog.count(), 1);
  // Detection is run afresh, so the result shows that the daemon now has a complete listen cable,
  // not merely that no error was reported.
  auto detection = audio_routing::detect_windows_cables(cables, controllers);
  ASSERT_TRUE(detection.ok()) << detection.error().user_text;
  EXPECT_EQ(detection->hifi_cable.kind, CableStatusKind::Ready);
  EXPECT_EQ(detection->routes.listen_capture_id, "kelvra_listen_cable_output");

  // Counted after the first creation. A second cable would load modules of its own and raise the
  // number, while the device refresh is still asked for both times.
  const int modules = module_count();
  devices::open_hifi_cable_download(window, platform::PulseClient(daemon.server()), catalog.refresh);
  EXPECT_EQ(module_count(), modules);
  EXPECT_EQ(catalog.count(), 2);
}

TEST(HifiCableCreation, AnUnreachableServerIsShownAndDevicesRefreshed) {
  kelvra::testing::TemporaryFolder nowhere;
  kelvra::testing::FakeMainWindow window;
  testing::CountedCatalogRequests catalog;
  // The socket path lies in a new, empty folder, so no server can be listening there and the
  // connection must fail.
  devices::open_hifi_cable_download(window, platform::PulseClient("unix:" + (nowhere.path() / "native").string()),
                                    catalog.refresh);
  // Only the step that failed is pinned; the cause that follows it is left open.
  EXPECT_TRUE(window.state().audio_setup_message.starts_with("enumerate audio adapters: "))
      << window.state().audio_setup_message;
  EXPECT_EQ(catalog.count(), 1);
}

}  // namespace
}  // namespace kelvra::app::controller
