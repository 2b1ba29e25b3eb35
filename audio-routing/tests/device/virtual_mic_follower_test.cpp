/*
 * Runs the virtual microphone follower against a PulseAudio server and compares three views of it:
 * the returned status, the KELVRA_VIRTUAL_MIC log lines and the state of playback queue A. Routes
 * are installed before the spawn, because the first status is read straight after it without
 * waiting. The fixture tests use the shared daemon, while the last test starts its own so that it
 * can unload and reload the speak cable.
 */
#include "audio-routing/virtual_mic_follower.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "audio-routing/tests/device/follower_support.h"
#include "platform/linux/pulse_cable_driver.h"
#include "audio/tests/sine_fit.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/pulse/test_cable.h"

namespace kelvra::audio_routing {
namespace {

using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::ScopedPulseServer;
using kelvra::testing::ScratchSink;
using kelvra::testing::TestCable;
using kelvra::testing::TestCableOptions;
using testing::lines;
using testing::wait_until;

const WindowsAudioRoutes fixture_routes{"kelvra_speak_cable", "kelvra_speak_cable_output", "kelvra_listen_cable",
                                        "kelvra_listen_cable_output"};

// The shared daemon, read only.
class VirtualMicOnTheFixture : public ::testing::Test {
 protected:
  log::Capture log;
  WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  // Routes are installed after this is built and still take effect, so routing refers to the
  // registry and must be declared after it.
  AudioRouting routing{process_audio_controllers(), routes, cables};
  std::shared_ptr<audio::PlaybackQueue> queue_a = audio::new_playback_queue(48000);
};

TEST_F(VirtualMicOnTheFixture, InstalledRoutesPlayAt48kHzWithOneLine) {
  ASSERT_TRUE(routes.install(fixture_routes).ok());
  auto follower = spawn_virtual_mic_follow(routing, queue_a);
  ASSERT_TRUE(follower.ok()) << follower.error().user_text;
  // The first state counts as a change, so an open that worked at once shows changes 1 while
  // reconnects is still 0.
  EXPECT_EQ(virtual_mic_follow_status(**follower),
            (VirtualMicStatus{.error = std::nullopt, .reconnects = 0, .changes = 1, .rate = 48000, .ready = true}));
  EXPECT_EQ(lines(log, "KELVRA_VIRTUAL_MIC"),
            std::vector<std::string>{"KELVRA_VIRTUAL_MIC ready=true rate=48000 error=None"});
  EXPECT_EQ(queue_a->playback_format()->rate_hz, 48000u);
}

TEST_F(VirtualMicOnTheFixture, WithoutASpeakRouteItRetriesQuietly) {
  ASSERT_TRUE(routes.install({"", "", "kelvra_listen_cable", "kelvra_listen_cable_output"}).ok());
  auto follower = spawn_virtual_mic_follow(routing, queue_a);
  ASSERT_TRUE(follower.ok()) << follower.error().user_text;
  // A missing route does not fail the spawn: the follower starts anyway and carries the reason in
  // its status.
  EXPECT_EQ(virtual_mic_follow_status(**follower),
            (VirtualMicStatus{.error = "Windows Speak cable is not configured", .changes = 1}));

  // Every failed open flushes queue A: two more flushes are two more passes.
  const auto generation = queue_a->generation();
  // The generation was read after the first failure, so its growth comes from later passes. The
  // checks below then show that repeating the same failure adds neither a change nor a log line.
  ASSERT_TRUE(wait_until([&] { return queue_a->generation() >= generation + 4; }));
  EXPECT_EQ(virtual_mic_follow_status(**follower).changes, 1u);
  EXPECT_EQ(lines(log, "KELVRA_VIRTUAL_MIC"),
            std::vector<std::string>{
                R"(KELVRA_VIRTUAL_MIC ready=false rate=0 error=Some("Windows Speak cable is not configured"))"});
}

// A daemon of the test's own, whose speak cable comes and goes.
TEST(VirtualMicOnOwnDaemon, ALostCableIsReportedOnceAndReopenedWhenBack) {
  PrivatePulseDaemon daemon({.cables = false});
  ASSERT_TRUE(daemon.running()) << daemon.log();
  // The anchor stays loaded for the whole test and holds the defaults, so they need not move when
  // the speak cable goes.
  ScratchSink anchor("Anchor", 48000, 2, daemon.server());
  ASSERT_TRUE(anchor.loaded());
  ASSERT_TRUE(daemon.pin_defaults(anchor));
  // The controller factory below is given no server, so the aim has to be set before a controller
  // is spawned.
  ScopedPulseServer aim(daemon.server());
  const TestCableOptions speak{.sink_name = "speak", .hardware_id = "VBAudioVACWDM", .speaker = true};
  // Optional, so that reset() can unload the cable in mid-test and emplace() can load one with the
  // same options.
  auto cable = std::make_optional<TestCable>(daemon.server(), speak);
  ASSERT_TRUE(cable->loaded()) << cable->log();

  log::Capture log;
  AudioControllerRegistry controllers([] { return audio::spawn_audio_controller(); });
  WindowsRouteRegistry routes;
  platform::PulseCableDriver cables(platform::PulseClient(daemon.server()));
  const AudioRouting routing{controllers, routes, cables};
  ASSERT_TRUE(routes.install({"speak", "speak_output", "", ""}).ok());
  auto queue_a = audio::new_playback_queue(10 * 48000);
  auto follower = spawn_virtual_mic_follow(routing, queue_a);
  ASSERT_TRUE(follower.ok()) << follower.error().user_text;
  ASSERT_TRUE(virtual_mic_follow_status(**follower).ready);
  // Ten seconds of tone: still queued when the cable goes.
  queue_a->push_playback(audio::testing::sine(440, 48000, 10 * 48000));

  cable.reset();
  ASSERT_TRUE(wait_until([&] { return virtual_mic_follow_status(**follower).reconnects == 1; }));
  // Losing the output empties the queue and clears its format; tone left over would otherwise be
  // played late, once the cable is back.
  EXPECT_TRUE(queue_a->playback_is_drained());
  EXPECT_FALSE(queue_a->playback_format());
  const auto lost = lines(log, "KELVRA_VIRTUAL_MIC");
  ASSERT_GE(lost.size(), 2u);
  EXPECT_EQ(lost[1], R"(KELVRA_VIRTUAL_MIC ready=false rate=0 error=Some("virtual microphone endpoint lost; reconnecting"))");

  cable.emplace(daemon.server(), speak);
  ASSERT_TRUE(cable->loaded()) << cable->log();
  ASSERT_TRUE(wait_until([&] { return virtual_mic_follow_status(**follower).ready; }));
  const VirtualMicStatus back = virtual_mic_follow_status(**follower);
  EXPECT_EQ(back.error, std::nullopt);
  EXPECT_EQ(back.rate, 48000u);
  // Still 1: passes that failed while the cable was away and the reopen itself do not add to it.
  EXPECT_EQ(back.reconnects, 1u);
  EXPECT_EQ(lines(log, "KELVRA_VIRTUAL_MIC").back(), "KELVRA_VIRTUAL_MIC ready=true rate=48000 error=None");
}

}  // namespace
}  // namespace kelvra::audio_routing
