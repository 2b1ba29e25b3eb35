/*
 * Runs the microphone follower against a sound server and watches its status, the KELVRA_MIC_
 * lines it logs and the chunks it sends into a channel. The first fixture uses the shared daemon
 * and leaves its microphone alone; the second owns a daemon, so it can suspend the source or cut
 * its links. Selections are numbered, and chunks carry that number as their generation, which
 * tells those of a superseded selection from current ones. A selection takes effect some time
 * after the call that makes it, so the tests poll for readiness.
 */
#include "audio-routing/microphone_follower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio-routing/routing_failure_texts.h"
#include "audio-routing/tests/device/follower_support.h"
#include "audio/capture_stall.h"
#include "engine/capture_sender.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/pipewire_links.h"
#include "testing/pulse/private_pulse.h"
#include "testing/pulse/private_pulse_daemon.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

using testing::lines;
using testing::wait_until;

// Appears in the log as uid:kelvra_test_mic, the form that the expected lines below spell out.
const DevicePreference test_mic = DevicePreference::id("kelvra_test_mic");

// The shared daemon's test microphone, read only.
class MicrophoneFollowerOnTheFixture : public ::testing::Test {
 protected:
  // The follower gets the sending end, while the test reads the chunks from the receiver it keeps.
  // Tests check the status right after this returns, so the initial microphone must by then have
  // been tried, whether or not it opened.
  std::unique_ptr<MicrophoneFollower> spawn(std::optional<DevicePreference> initial) {
    return testing::spawned(spawn_microphone_follow(routing, std::move(initial), microphone.sender));
  }

  // Declared first, so the capture is in place before any follower can log and outlasts the
  // members below.
  log::Capture log;
  WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  AudioRouting routing{process_audio_controllers(), routes, cables};
  Channel<audio::CaptureChunk> microphone = make_channel<audio::CaptureChunk>(engine::capture_channel_capacity);
};

TEST_F(MicrophoneFollowerOnTheFixture, TheTestMicrophonesSquareWaveArrives) {
  auto follower = spawn(test_mic);
  ASSERT_TRUE(follower);
  // The microphone given at spawn leaves selection at 0; numbering starts with the first select
  // call, which returns 1. Its opening does count as a change.
  EXPECT_EQ(microphone_follow_status(*follower),
            (MicrophoneStatus{.selected = test_mic, .error = std::nullopt, .selection = 0, .changes = 1, .ready = true}));
  EXPECT_EQ(lines(log, "KELVRA_MIC_STATE"),
            std::vector<std::string>{R"(KELVRA_MIC_STATE selected=Some("uid:kelvra_test_mic") ready=true error=None)"});

  // +-8192 of 16 bits; the feeder may stutter while the daemon is busy.
  const auto square = [](const audio::CaptureChunk& chunk) {
    // 8192 / 32768 is 0.25, and the inner abs folds both halves of the wave onto that value. A
    // single sample outside 0.24 to 0.26, such as a gap filled with silence, disqualifies the
    // whole chunk.
    return std::all_of(chunk.samples.begin(), chunk.samples.end(),
                       [](float sample) { return std::abs(std::abs(sample) - 0.25f) < 0.01f; });
  };
  int in_a_row = 0;
  while (in_a_row < 10) {
    auto received = microphone.receiver.receive_for(std::chrono::seconds(30));
    ASSERT_EQ(received.status, ReceiveStatus::Received);
    EXPECT_TRUE(audio::capture_chunk_is_current(*received.value));
    // One disturbed chunk sets the run back to 0, so ten clean ones in succession are needed and
    // an earlier stutter is merely waited out.
    in_a_row = square(*received.value) ? in_a_row + 1 : 0;
  }
}

TEST_F(MicrophoneFollowerOnTheFixture, TheSameSelectionTwiceKeepsItsGeneration) {
  auto follower = spawn(std::nullopt);
  ASSERT_TRUE(follower);
  const auto first = select_followed_microphone(*follower, test_mic);
  // Equal to the selection in force, so it gets generation 1 again and is not logged as a second
  // selection. A new number would make the chunks already being captured stale for no reason.
  const auto second = select_followed_microphone(*follower, test_mic);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(*first, 1u);
  EXPECT_EQ(*second, 1u);
  EXPECT_EQ(lines(log, "KELVRA_MIC_SELECT"),
            std::vector<std::string>{R"(KELVRA_MIC_SELECT selection=1 selected=Some("uid:kelvra_test_mic"))"});
  ASSERT_TRUE(wait_until([&] { return microphone_follow_status(*follower).ready; }));
}

TEST_F(MicrophoneFollowerOnTheFixture, NoMicrophoneCapturesNothing) {
  auto follower = spawn(std::nullopt);
  ASSERT_TRUE(follower);
  // With no microphone chosen the status equals a default-built one and no state line is logged,
  // so having no choice is not reported as a failure.
  EXPECT_EQ(microphone_follow_status(*follower), MicrophoneStatus{});
  EXPECT_TRUE(lines(log, "KELVRA_MIC_STATE").empty());
  EXPECT_EQ(microphone.receiver.try_receive().status, ReceiveStatus::Empty);
}

TEST_F(MicrophoneFollowerOnTheFixture, OnlyTheNewestOfTwoQuickSelectionsIsServed) {
  auto follower = spawn(std::nullopt);
  ASSERT_TRUE(follower);
  // Selections 1, 2 and 3 follow each other without a wait. The empty one in the middle is needed:
  // without it the last call would repeat the first and be given generation 1 again.
  ASSERT_EQ(value_of(select_followed_microphone(*follower, test_mic)), 1u);
  ASSERT_EQ(value_of(select_followed_microphone(*follower, std::nullopt)), 2u);
  ASSERT_EQ(value_of(select_followed_microphone(*follower, test_mic)), 3u);
  ASSERT_TRUE(wait_until([&] { return microphone_follow_status(*follower).ready; }));
  EXPECT_EQ(microphone_follow_status(*follower).selection, 3u);
  // The first selection's open, if it ran at all, ended unseen.
  for (const std::string& line : lines(log, "KELVRA_MIC_STATE")) {
    EXPECT_EQ(line, R"(KELVRA_MIC_STATE selected=Some("uid:kelvra_test_mic") ready=true error=None)");
  }
  // A single state line in all: neither the superseded open nor the selection of no microphone may
  // log one of its own.
  EXPECT_EQ(lines(log, "KELVRA_MIC_STATE").size(), 1u);

  // Chunks of the superseded selections are stale; those of the newest are not.
  auto received = microphone.receiver.receive_for(std::chrono::seconds(30));
  // Skips what older selections left in the channel. The loop ends at the first chunk of
  // generation 3 or when nothing arrives for 30 seconds, and the assertion after it tells the two
  // apart.
  while (received.status == ReceiveStatus::Received && received.value->generation != 3) {
    EXPECT_FALSE(audio::capture_chunk_is_current(*received.value));
    received = microphone.receiver.receive_for(std::chrono::seconds(30));
  }
  ASSERT_EQ(received.status, ReceiveStatus::Received);
  EXPECT_TRUE(audio::capture_chunk_is_current(*received.value));

  // Destroying the follower makes even its newest chunk stale, so audio that a reader still holds
  // no longer counts as current.
  follower.reset();
  EXPECT_FALSE(audio::capture_chunk_is_current(*received.value));
}

TEST_F(MicrophoneFollowerOnTheFixture, AMissingMicrophoneIsRetriedWithItsText) {
  auto follower = spawn(DevicePreference::id("no_such_microphone"));
  ASSERT_TRUE(follower);
  const MicrophoneStatus status = microphone_follow_status(*follower);
  EXPECT_FALSE(status.ready);
  EXPECT_EQ(status.error, "speak input unavailable: no_such_microphone");
  // A microphone that cannot be opened does not block the follower: the next selection is served
  // by the same object. The failed one came from the spawn, so this is still number 1.
  EXPECT_EQ(value_of(select_followed_microphone(*follower, test_mic)), 1u);
  ASSERT_TRUE(wait_until([&] { return microphone_follow_status(*follower).ready; }));
}

// The test microphone followed on a server of the test's own, once its
// first chunk came.
class MicrophoneFollowerOnItsOwnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(daemon.running()) << daemon.log();
    follower = testing::spawned(spawn_microphone_follow(routing, test_mic, microphone.sender));
    ASSERT_TRUE(follower);
    // Waits for sound before a test takes it away; otherwise a stall could not be told from a
    // stream that never delivered.
    ASSERT_EQ(microphone.receiver.receive_for(std::chrono::seconds(30)).status, ReceiveStatus::Received);
  }

  log::Capture log;
  kelvra::testing::PrivatePulseDaemon daemon;
  kelvra::testing::ScopedPulseServer aim{daemon.server()};
  AudioControllerRegistry controllers{[] { return audio::spawn_audio_controller(); }};
  WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  AudioRouting routing{controllers, routes, cables};
  Channel<audio::CaptureChunk> microphone = make_channel<audio::CaptureChunk>(engine::capture_channel_capacity);
  // Declared last and so destroyed first, while the routing, the channel and the daemon it works
  // with still exist.
  std::unique_ptr<MicrophoneFollower> follower;
};

// After some PipeWire freezes the microphone's node produced nothing for
// any client while the server answered: the stream is opened again, as a
// lost one. PulseAudio's microphone is suspended; on PipeWire the links into
// this process's stream are taken away. On a server of its own.
TEST_F(MicrophoneFollowerOnItsOwnServer, AMicrophoneThatDeliversNothingIsOpenedAgain) {

  const bool pipewire = kelvra::testing::on_pipewire();
  if (pipewire) {
    // The graph gives a client's process id as a number or as text.
    const std::string own = std::to_string(getpid());
    // The result must be above zero, since with no link cut the stream would go on delivering and
    // there would be no stall to wait for.
    EXPECT_GT(kelvra::testing::cut_pipewire_links(daemon,
                                                  [&own](const auto& reader, const auto&) {
                                                    const auto id = reader.find("application.process.id");
                                                    // Both forms are compared as text: dump() turns a
                                                    // number such as 1234 into "1234", while a string is
                                                    // taken out with get, because dump() would leave its
                                                    // quotes on. Readers without the property are
                                                    // skipped.
                                                    return id != reader.end() &&
                                                           (id->is_string() ? id->template get<std::string>()
                                                                            : id->dump()) == own;
                                                  }),
              0);
  } else {
    ASSERT_EQ(daemon.pactl({"suspend-source", "kelvra_test_mic", "1"}).exit_code, 0);
  }
  ASSERT_TRUE(wait_until([&] { return !lines(log, "KELVRA_MIC_STALLED").empty(); })) << daemon.log();
  // The source is resumed only after the stall was reported, since a suspended one would keep the
  // reopened stream silent as well. PipeWire needs no such step: a reopened stream gets new links.
  if (!pipewire) {
    ASSERT_EQ(daemon.pactl({"suspend-source", "kelvra_test_mic", "0"}).exit_code, 0);
  }
  EXPECT_TRUE(wait_until([&] { return microphone_follow_status(*follower).reconnects >= 1; }));

  // The stream opened again delivers: chunks keep coming after the report.
  while (microphone.receiver.try_receive().status == ReceiveStatus::Received) {
  }
  // The channel has just been emptied, so the ten chunks received below cannot be ones left over
  // from before the stall.
  ASSERT_TRUE(wait_until([&] { return microphone_follow_status(*follower).ready; }));
  for (int chunk = 0; chunk < 10; ++chunk) {
    ASSERT_EQ(microphone.receiver.receive_for(std::chrono::seconds(30)).status, ReceiveStatus::Received);
  }
  // Still one report: once the reopened stream delivers, the earlier silence must not be reported
  // a second time.
  EXPECT_EQ(lines(log, "KELVRA_MIC_STALLED").size(), 1u);
}

// A microphone that stays silent through its reopens is not ready, with a
// text that says so, until it delivers again; on PulseAudio, whose
// suspended source stays silent for every stream opened on it.
TEST_F(MicrophoneFollowerOnItsOwnServer, AMicrophoneThatStaysSilentSaysSoUntilItIsHeard) {
  if (kelvra::testing::on_pipewire()) GTEST_SKIP() << "a reopened stream gets new links on PipeWire";

  ASSERT_EQ(daemon.pactl({"suspend-source", "kelvra_test_mic", "1"}).exit_code, 0);
  const std::string silent = reconnecting("selected microphone " + std::string(still_delivers_nothing_text));
  // The longer limit leaves room for repeated stalls: the text is expected only after at least
  // audio::reopens_before_dead of them, as the count below confirms, and each has to be noticed in
  // turn.
  ASSERT_TRUE(wait_until([&] { return microphone_follow_status(*follower).error == silent; }, std::chrono::seconds(90)))
      << daemon.log();
  EXPECT_FALSE(microphone_follow_status(*follower).ready);
  EXPECT_GE(lines(log, "KELVRA_MIC_STALLED").size(), std::size_t{audio::reopens_before_dead});

  ASSERT_EQ(daemon.pactl({"suspend-source", "kelvra_test_mic", "0"}).exit_code, 0);
  // Both conditions are read from one copy of the status, so being ready and having no error
  // belong to the same moment.
  ASSERT_TRUE(wait_until([&] {
    const MicrophoneStatus status = microphone_follow_status(*follower);
    return status.ready && !status.error;
  }, std::chrono::seconds(90))) << daemon.log();
}

}  // namespace
}  // namespace kelvra::audio_routing
