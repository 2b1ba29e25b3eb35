/*
 * Checks that the output follower plays queue B on the preferred sink, moves when the preference
 * changes and reports an absent output as not ready. New preferences and lost sinks take effect
 * later, so the tests poll device_follow_status before comparing anything. The follower also
 * brings the queue's playback format to the output's rate and, when given a speak monitor,
 * attaches and detaches it along with the output. Whether sound arrives is judged by recording the
 * sink's monitor.
 */
#include "audio-routing/output_follower.h"

#include <gtest/gtest.h>

#include "audio-routing/tests/device/follower_support.h"
#include "audio/audio_controller.h"
#include "audio/tests/device/chunk_log.h"
#include "audio/tests/sine_fit.h"
#include "platform/linux/pulse_cable_driver.h"
#include "testing/pulse/private_pulse.h"
#include "testing/result_assertions.h"

namespace kelvra::audio_routing {
namespace {

using kelvra::testing::ScratchSink;
using testing::lines;
using testing::wait_until;

// The shared daemon, with output sinks of the tests' own.
class OutputFollowerOnTheFixture : public ::testing::Test {
 protected:
  // Passes no speak monitor; the test that needs one spawns its follower directly.
  std::unique_ptr<OutputFollower> spawn(const DevicePreference& preference) {
    return testing::spawned(spawn_output_follow(routing, queue_b, preference, nullptr));
  }

  log::Capture log;
  WindowsRouteRegistry routes;
  platform::PulseCableDriver cables;
  AudioRouting routing{process_audio_controllers(), routes, cables};
  // The argument comes to 480000, twice the 240000 samples of the longest tone the tests push.
  std::shared_ptr<audio::PlaybackQueue> queue_b = audio::new_playback_queue(10 * 48000);
  // Loaded anew for each test, so unloading or playing into it leaves the shared daemon's other
  // devices alone.
  ScratchSink headphones{"Headphones", 48000, 2};
};

TEST_F(OutputFollowerOnTheFixture, QueueBIsHeardOnTheChosenOutput) {
  ASSERT_TRUE(headphones.loaded());
  auto follower = spawn(audio_routing::DevicePreference::id(headphones.name()));
  ASSERT_TRUE(follower);
  const OutputFollowStatus status = device_follow_status(*follower);
  EXPECT_EQ(status, (OutputFollowStatus{.preference = audio_routing::DevicePreference::id(headphones.name()),
                                        .device_id = headphones.name(),
                                        .device_label = "Headphones",
                                        .error = std::nullopt,
                                        .changes = 1,
                                        .rate = 48000,
                                        .ready = true}));
  EXPECT_EQ(lines(log, "KELVRA_OUTPUT_STATE"),
            std::vector<std::string>{"KELVRA_OUTPUT_STATE ready=true device=Headphones rate=48000 error=None"});

  // Pushed before the recording is opened. Five seconds of tone leave enough still to be played
  // once the input stream runs.
  queue_b->push_playback(audio::testing::sine(1000, 48000, 5 * 48000));
  audio::testing::ChunkLog heard;
  auto controller = process_audio_controllers().controller();
  ASSERT_TRUE(controller.ok());
  // A sink's monitor source carries whatever is played into the sink, so the test can hear the
  // output without any hardware.
  auto input = audio::open_input_stream(*controller, audio::DeviceSelector::by_id(headphones.monitor()), heard.sink());
  ASSERT_TRUE(input.ok()) << input.error().user_text;
  auto loud = heard.wait_for(audio::testing::CleanTone());
  EXPECT_TRUE(loud) << "queue B was not heard clean on " << headphones.monitor();
}

TEST_F(OutputFollowerOnTheFixture, RefusedPreferencesLeaveTheSlotAlone) {
  ASSERT_TRUE(headphones.loaded());
  auto follower = spawn(audio_routing::DevicePreference::id(headphones.name()));
  ASSERT_TRUE(follower);
  // A prefix without an id, an empty text and a capitalised word are refused alike. The preference
  // is checked after each one, because a refused value must not replace the valid one even
  // briefly.
  for (const char* bad : {"uid:", "", "Default"}) {
    const Status set = set_listen_output_preference(*follower, audio_routing::device_preference_from_text(bad));
    ASSERT_FALSE(set.ok()) << bad;
    EXPECT_EQ(set.error().user_text, "invalid listen output preference");
    EXPECT_EQ(follower->preference(), audio_routing::DevicePreference::id(headphones.name()));
  }
  // Spawning refuses a bad preference with the same text as setting one, so no follower starts out
  // with it.
  EXPECT_EQ(error_of(spawn_output_follow(routing, queue_b, audio_routing::device_preference_from_text("uid:"), nullptr)).user_text,
            "invalid listen output preference");
}

TEST_F(OutputFollowerOnTheFixture, ANewPreferenceMovesTheOutputAndALostOneFlushesQueueB) {
  // Its rate differs from the 48000 Hz of the headphones, so the move shows in the status and in
  // the queue's playback format, not just in the device id.
  ScratchSink desk("Desk Speaker", 44100, 2);
  ASSERT_TRUE(headphones.loaded() && desk.loaded());
  auto follower = spawn(audio_routing::DevicePreference::id(headphones.name()));
  ASSERT_TRUE(follower);
  ASSERT_TRUE(set_listen_output_preference(*follower, audio_routing::DevicePreference::id(desk.name())).ok());
  ASSERT_TRUE(wait_until([&] { return device_follow_status(*follower).device_id == desk.name(); }));
  const OutputFollowStatus moved = device_follow_status(*follower);
  EXPECT_EQ(moved.preference, audio_routing::DevicePreference::id(desk.name()));
  EXPECT_EQ(moved.rate, 44100u);
  EXPECT_TRUE(moved.ready);
  // Opening the headphones at spawn was change 1, and the move to the desk sink is change 2.
  EXPECT_EQ(moved.changes, 2u);
  EXPECT_EQ(queue_b->playback_format()->rate_hz, 44100u);

  // An output that goes away: not ready, "未找到", queue B flushed.
  queue_b->push_playback(audio::testing::sine(1000, 44100, 5 * 44100));
  // Five seconds of tone have just been queued, so samples are still waiting when the sink
  // disappears. A drained queue soon afterwards therefore points to a flush and not to normal
  // playback.
  ASSERT_TRUE(desk.unload());
  ASSERT_TRUE(wait_until([&] { return !device_follow_status(*follower).ready; }));
  const OutputFollowStatus gone = device_follow_status(*follower);
  EXPECT_EQ(gone.device_label, "未找到");
  EXPECT_EQ(gone.error, "selected physical output unavailable: " + desk.name());
  EXPECT_TRUE(queue_b->playback_is_drained());
  // Only the last line is compared, since the headphones and the desk sink each led to a state
  // line earlier on.
  EXPECT_EQ(lines(log, "KELVRA_OUTPUT_STATE").back(),
            "KELVRA_OUTPUT_STATE ready=false device=未找到 rate=0 error=Some(\"selected physical output unavailable: " +
                desk.name() + "\")");
}

TEST_F(OutputFollowerOnTheFixture, TheSpeakMonitorFollowsTheOutput) {
  ASSERT_TRUE(headphones.loaded());
  auto monitor = std::make_shared<audio::SpeakMonitor>(std::make_shared<audio::GenerationCounter>(0), true, 50);
  auto follower = testing::spawned(spawn_output_follow(routing, queue_b, audio_routing::DevicePreference::id(headphones.name()), monitor));
  ASSERT_TRUE(follower);
  EXPECT_TRUE(device_follow_status(*follower).ready);
  EXPECT_TRUE(monitor->output_attached());

  ASSERT_TRUE(set_listen_output_preference(*follower, audio_routing::DevicePreference::id("no_such_output")).ok());
  // Waits for the preference and not for ready to change. Until the follower has taken the new
  // preference up, the status still describes the headphones; once it names the new one, ready and
  // the monitor's attachment must already agree with it.
  ASSERT_TRUE(wait_until([&] { return device_follow_status(*follower).preference == audio_routing::DevicePreference::id("no_such_output"); }));
  EXPECT_FALSE(device_follow_status(*follower).ready);
  EXPECT_FALSE(monitor->output_attached());

  ASSERT_TRUE(set_listen_output_preference(*follower, audio_routing::DevicePreference::id(headphones.name())).ok());
  ASSERT_TRUE(wait_until([&] { return device_follow_status(*follower).ready; }));
  EXPECT_TRUE(monitor->output_attached());
}

}  // namespace
}  // namespace kelvra::audio_routing
