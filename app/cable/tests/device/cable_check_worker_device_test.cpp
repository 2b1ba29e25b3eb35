/*
 * Runs the cable check worker against a private PulseAudio daemon that holds one speak and one
 * listen test cable, with settings kept in a temporary folder. The fixture builds the cables and a
 * worker context that shares its settings and store with the test, and check() runs the worker
 * once and returns its outcome. The tests then look at three places that must agree: the settings
 * in memory, the settings file and the route registry. Some replace the context's signal check, to
 * skip the measurement or to change the devices in the middle of it.
 */
#include "app/cable/cable_check_worker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>

#include "audio-routing/cable_detection.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::app::cable {
namespace {

using audio_routing::WindowsAudioRoutes;
using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using kelvra::testing::ScratchSink;
using kelvra::testing::TestCable;

const WindowsAudioRoutes own_cables{"speak", "speak_output", "listen", "listen_output"};

// Stands in for the signal check and passes at once, since an empty Status means success.
Status measured_nothing(const audio_routing::AudioRouting&, const WindowsAudioRoutes&) { return {}; }

// A daemon of the test's own with both cables, and settings in a fresh
// data folder.
class CableCheckWorkerTest : public ::testing::Test {
 protected:
  // The asserts go from the daemon to its devices, so a daemon that did not start is reported with
  // its own log and not as a missing cable. The listen cable is made here and held by pointer
  // because some tests remove or replace it.
  void SetUp() override {
    ASSERT_TRUE(daemon.running()) << daemon.log();
    ASSERT_TRUE(daemon.pin_defaults(anchor));
    ASSERT_TRUE(speak.loaded()) << speak.log();
    listen = listen_cable(48000);
    environment.set("APPDATA", folder.path().string());
  }

  std::unique_ptr<TestCable> listen_cable(unsigned rate) {
    auto cable = std::make_unique<TestCable>(
        daemon.server(),
        kelvra::testing::TestCableOptions{.sink_name = "listen",
                                          .hardware_id = std::string(audio_routing::hifi_cable_hardware_id),
                                          .rate = rate});
    EXPECT_TRUE(cable->loaded()) << cable->log();
    return cable;
  }

  // Expects the worker to report exactly once and before it returns, as the callback writes to
  // locals of this function. If no report came, the caller gets an Internal error and not a read
  // of an empty optional.
  Status check() {
    std::optional<Status> outcome;
    int calls = 0;
    cable_check_worker(context, [&](Status status) {
      outcome = std::move(status);
      ++calls;
    });
    EXPECT_EQ(calls, 1);
    return outcome.value_or(fail(ErrorKind::Internal, "no outcome"));
  }

  std::filesystem::path settings_file() const { return folder.path() / "Kelvra" / "settings.toml"; }

  // Declared first because the members below take its server address; members are destroyed in
  // reverse order, so the daemon also outlives the cables loaded into it.
  PrivatePulseDaemon daemon{{.cables = false}};
  ScratchSink anchor{"Anchor", 48000, 2, daemon.server()};
  TestCable speak{daemon.server(), {.sink_name = "speak",
                                    .hardware_id = std::string(audio_routing::vb_cable_hardware_id),
                                    .speaker = true}};
  std::unique_ptr<TestCable> listen;
  ScopedPulseServer aim{daemon.server()};
  audio_routing::AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  audio_routing::WindowsRouteRegistry routes;
  platform::PulseCableDriver cables{platform::PulseClient(daemon.server())};
  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  std::shared_ptr<store::SettingsStore> shared_store = std::make_shared<store::SettingsStore>(environment);
  // An alias of the store that the context holds, as settings below is of the shared settings:
  // what a test sets there is what the worker reads, and what the worker changes is what the test
  // sees.
  store::SettingsStore& store = *shared_store;
  std::shared_ptr<store::SharedSettings> shared_settings = std::make_shared<store::SharedSettings>();
  store::Settings& settings = shared_settings->settings;
  CableWorkerContext context{{controllers, routes, cables}, shared_settings, shared_store};
};

// The signal check is left at the context's default here. The expected signature lists the four
// endpoints in alphabetical order, joined by "|", each with its format; the 48000 of the listen
// entries is the rate that SetUp gave that cable.
TEST_F(CableCheckWorkerTest, APassIsSavedWithItsSignature) {
  auto checked = check();
  ASSERT_TRUE(checked.ok()) << checked.error().user_text;
  const store::Settings saved = store.load_settings();
  EXPECT_EQ(saved.windows_cables_verified,
            "listen:48000:2|listen_output:48000:2|speak:48000:2|speak_output:48000:2");
  EXPECT_TRUE(saved.windows_audio_auto);
  EXPECT_EQ(saved.windows_audio, own_cables);
  EXPECT_EQ(saved, settings);
  EXPECT_EQ(value_of(routes.current()), own_cables);
}

TEST_F(CableCheckWorkerTest, DevicesThatChangeDuringTheTestStoreNothing) {
  // Swaps the listen cable while the worker is in its signal test. The sink name stays "listen"
  // and only the rate goes from 48000 to 44100, so comparing endpoint ids alone would not notice.
  // The old cable is removed first so that both do not exist under one name. The check itself
  // reports success, so the failure can only come from the worker looking at the devices again.
  context.signal_check = [this](const audio_routing::AudioRouting&, const WindowsAudioRoutes&) {
    listen.reset();
    listen = listen_cable(44100);
    return Status{};
  };
  auto checked = check();
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.error().user_text, devices_changed_text);
  // Not even the detected routes are kept: memory equals default settings and no file was written.
  EXPECT_EQ(settings, store::Settings{});
  EXPECT_FALSE(std::filesystem::exists(settings_file()));
}

TEST_F(CableCheckWorkerTest, AFailedSaveLeavesTheSignatureEmpty) {
  std::ofstream(folder.path() / "Kelvra") << "a file where the folder goes";
  // Settled already, so only the pass itself has anything to save.
  settings.windows_audio = own_cables;
  settings.windows_audio_auto = true;
  settings.windows_hifi_default_applied = settings.windows_meeting_speaker_default_applied = true;
  settings.listen_source = store::ListenSourceSetting::meeting_bus();
  // Passes without measuring, which leaves the blocked folder as the reason for the failure.
  context.signal_check = measured_nothing;
  auto checked = check();
  ASSERT_FALSE(checked.ok());
  EXPECT_FALSE(checked.error().user_text.empty());
  EXPECT_TRUE(settings.windows_cables_verified.empty());
  // A check whose result could not be saved installs no routes either.
  EXPECT_FALSE(routes.current().ok());
}

TEST_F(CableCheckWorkerTest, CablesThatAreNotBothReadyAreNotTested) {
  listen.reset();
  bool tested = false;
  // The flag tells a refusal before the signal test from a failure after it, which the error alone
  // would not.
  context.signal_check = [&](const audio_routing::AudioRouting&, const WindowsAudioRoutes&) {
    tested = true;
    return Status{};
  };
  auto checked = check();
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.error().user_text, cables_not_ready_text);
  EXPECT_FALSE(tested);
}

}  // namespace
}  // namespace kelvra::app::cable
