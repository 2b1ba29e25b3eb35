/*
 * Runs cable detection against real sound servers. One test reads the fixture daemon, which
 * already has both cables; the others start a private daemon without any and load test cables with
 * chosen hardware ids, rates and missing parts. Each then compares the status of the two cables,
 * the routes derived from them, or the signature that changes with the devices' formats.
 */
#include "audio-routing/cable_detection.h"

#include <gtest/gtest.h>

#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not search unnamed namespaces,
// so it has to stay outside the one below.
void PrintTo(const CableStatus& status, std::ostream* out) {
  *out << "kind " << static_cast<int>(status.kind) << " \"" << status.text << "\"";
}

namespace {

using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using kelvra::testing::ScratchSink;
using kelvra::testing::TestCable;
using kelvra::testing::TestCableOptions;

const CableStatus ready = CableStatus::of(CableStatusKind::Ready);

TEST(CableDetectionOnTheFixture, FindsBothCablesReady) {
  platform::PulseCableDriver cables;
  auto detection = detect_windows_cables(cables, process_audio_controllers());
  ASSERT_TRUE(detection.ok()) << detection.error().user_text;
  EXPECT_EQ(detection->vb_cable, ready);
  EXPECT_EQ(detection->hifi_cable, ready);
  EXPECT_EQ(detection->routes, (WindowsAudioRoutes{"kelvra_speak_cable", "kelvra_speak_cable_output",
                                                   "kelvra_listen_cable", "kelvra_listen_cable_output"}));
  // Each endpoint is written as id:rate:channels, joined by bars. The order is by id and not by
  // role, so the Listen cable comes first here although the routes name Speak first.
  EXPECT_EQ(cable_signature(*detection),
            "kelvra_listen_cable:48000:2|kelvra_listen_cable_output:48000:2|kelvra_speak_cable:48000:2|"
            "kelvra_speak_cable_output:48000:2");
  // The monitor that the server adds to the Speak sink counts as a cable endpoint as well, though
  // it is in none of the four routes.
  EXPECT_TRUE(is_vb_audio_endpoint(cables, "kelvra_speak_cable.monitor"));
  EXPECT_FALSE(is_vb_audio_endpoint(cables, "kelvra_test_mic"));
}

// A daemon without devices, aimed at by this process's clients, with the
// cables each test loads.
class CableDetectionOnOwnDaemon : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(daemon.running()) << daemon.log();
    ASSERT_TRUE(daemon.pin_defaults(anchor));
  }

  // The caller owns the cable. Tests that need a second one under the same sink name hold the
  // first in an inner block, so that it is destroyed before the next is loaded.
  std::unique_ptr<TestCable> load(TestCableOptions options) {
    auto cable = std::make_unique<TestCable>(daemon.server(), std::move(options));
    // ASSERT macros can only be used in functions returning void, so the helpers that return a
    // value use EXPECT and carry on.
    EXPECT_TRUE(cable->loaded()) << cable->log();
    return cable;
  }
  std::unique_ptr<TestCable> speak_cable(const std::string& name = "speak") {
    return load({.sink_name = name, .hardware_id = "VBAudioVACWDM", .speaker = true});
  }
  WindowsCableDetection detect() {
    auto detection = detect_windows_cables(cables, controllers);
    EXPECT_TRUE(detection.ok()) << detection.error().user_text;
    // After a failed detection the test goes on with a default value, so its own expectations run
    // without reading a result that is not there.
    return detection.ok() ? value_of(std::move(detection)) : WindowsCableDetection{};
  }

  // Declared first because the members below take the server address from it. Members are built in
  // this order and destroyed in reverse, so the daemon outlives everything that connects to it.
  PrivatePulseDaemon daemon{{.cables = false}};
  ScratchSink anchor{"Anchor", 48000, 2, daemon.server()};
  ScopedPulseServer aim{daemon.server()};
  AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  platform::PulseCableDriver cables{platform::PulseClient(daemon.server())};
};

// Both cables carry the same hardware id under different sink names, so detection cannot pick one
// and asks the user to.
TEST_F(CableDetectionOnOwnDaemon, ASecondVbCableIsADuplicate) {
  auto first = speak_cable("speak");
  auto second = speak_cable("speak_again");
  EXPECT_EQ(detect().vb_cable, CableStatus::needs_attention("Duplicate driver devices; check Device Manager"));
}

TEST_F(CableDetectionOnOwnDaemon, ASpeakCableWithoutCaptureEndOrFormFactorIsNotReady) {
  {
    auto no_capture = load({.sink_name = "speak", .hardware_id = "VBAudioVACWDM", .speaker = true,
                            .remap_source = false});
    EXPECT_EQ(detect().vb_cable.kind, CableStatusKind::NotReady);
  }
  // This cable has its capture end again and lacks only the speaker form factor, so each cause is
  // shown to be enough by itself.
  auto no_form_factor = load({.sink_name = "speak", .hardware_id = "VBAudioVACWDM", .speaker = false});
  const WindowsCableDetection detection = detect();
  EXPECT_EQ(detection.vb_cable.kind, CableStatusKind::NotReady);
  // A cable that is not ready leaves its route fields empty, so no half-usable pair can reach the
  // registry.
  EXPECT_EQ(detection.routes, WindowsAudioRoutes{});
}

TEST_F(CableDetectionOnOwnDaemon, HardwareIdsIgnoreCaseButNotLength) {
  {
    auto lower = load({.sink_name = "listen", .hardware_id = "vbaudiohfvaio"});
    EXPECT_EQ(detect().hifi_cable, ready);
  }
  // One character longer than the known id. A prefix match would accept it; the comparison must
  // take the whole id and report that the cable is not installed.
  auto longer = load({.sink_name = "listen", .hardware_id = "VBAudioHFVAIO1"});
  EXPECT_EQ(detect().hifi_cable.kind, CableStatusKind::NotInstalled);
}

// Ready does not require 48 kHz, only ends that agree, but the signature has to tell the two rates
// apart.
TEST_F(CableDetectionOnOwnDaemon, AHifiCableAt44100IsReadyWithItsOwnSignature) {
  auto speak = speak_cable();
  std::string at_44100;
  {
    auto listen = load({.sink_name = "listen", .hardware_id = "VBAudioHFVAIO", .rate = 44100});
    const WindowsCableDetection detection = detect();
    EXPECT_EQ(detection.vb_cable, ready);
    if (testing::on_pipewire()) {
      // Cannot hold on PipeWire: it runs a remap source at 48 kHz whatever
      // its sink's rate, so the ends differ until the Hi-Fi format setup
      // puts the cable at 48 kHz (HifiFormatOnOwnDaemon).
      EXPECT_EQ(detection.hifi_cable,
                CableStatus::needs_attention("Hi-Fi Cable sample rates differ (44100 / 48000 Hz); set both ends to "
                                             "stereo 48 kHz in mmsys.cpl"));
      EXPECT_EQ(detection.routes.listen_capture_id, "listen_output");
      at_44100 = "listen:44100:2|listen_output:48000:2";
    } else {
      EXPECT_EQ(detection.hifi_cable, ready);
      at_44100 = cable_signature(detection);
      EXPECT_EQ(at_44100, "listen:44100:2|listen_output:44100:2|speak:48000:2|speak_output:48000:2");
    }
  }
  // Takes the same sink name after the 44100 Hz cable has left its block, so the ids are unchanged
  // and the rate makes the difference.
  auto listen = load({.sink_name = "listen", .hardware_id = "VBAudioHFVAIO", .rate = 48000});
  const WindowsCableDetection detection = detect();
  EXPECT_EQ(detection.hifi_cable, ready);
  EXPECT_NE(cable_signature(detection), at_44100);
}

TEST_F(CableDetectionOnOwnDaemon, AGoneServerCannotBeEnumerated) {
  // With the server gone the result must be an error. An empty but successful detection would read
  // as no cables installed.
  ASSERT_TRUE(daemon.kill());
  auto detection = detect_windows_cables(cables, controllers);
  ASSERT_FALSE(detection.ok());
  EXPECT_EQ(detection.error().user_text, "Cannot list the sound server's audio devices");
}

}  // namespace
}  // namespace kelvra::audio_routing
