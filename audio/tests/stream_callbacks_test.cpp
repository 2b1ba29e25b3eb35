/*
 * Calls the cubeb callbacks directly on hand-built state structs, so no stream or sound device
 * takes part. The state callback turns cubeb's reports into a StreamState and clears the capture
 * flag when the stream ends. The data callbacks read that same state on each call to decide
 * whether to move audio, and count frames in the shared StreamStatus. The tests store a state by
 * hand where they need one that no report in the test would produce.
 */
#include "audio/stream_callbacks.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/controlled_stream.h"

namespace kelvra::audio {
namespace {

TEST(StreamStateCallback, AFinalStateIsKeptAndEndsTheCapture) {
  struct Case {
    std::vector<cubeb_state> reports;
    StreamState expected;
  } cases[] = {
      {{CUBEB_STATE_STARTED}, StreamState::Started},
      {{CUBEB_STATE_STARTED, CUBEB_STATE_STOPPED}, StreamState::Stopped},
      {{CUBEB_STATE_STOPPED, CUBEB_STATE_STARTED}, StreamState::Stopped},
      {{CUBEB_STATE_ERROR, CUBEB_STATE_STARTED}, StreamState::Error},
      {{CUBEB_STATE_DRAINED, CUBEB_STATE_ERROR}, StreamState::Drained},
  };
  // The first final state wins: DRAINED followed by ERROR stays Drained, and a late STARTED does
  // not revive a stopped stream.
  for (const Case& c : cases) {
    // An output has no capture flag, so the callback must also work with a null pointer there.
    for (bool input : {false, true}) {
      StateCallbackState state{std::make_shared<StreamStatus>(), nullptr};
      if (input) state.capture_running = std::make_shared<std::atomic<bool>>(true);
      for (cubeb_state report : c.reports) stream_state_callback(state, report);
      EXPECT_EQ(state.status->state.load(), c.expected);
      if (input) {
        EXPECT_EQ(state.capture_running->load(), !is_final_state(c.expected));
      }
    }
  }

  // A paused output: the pause's own stop report keeps it paused, the start
  // of its resume runs it again, a failure still ends it.
  struct PausedCase {
    cubeb_state report;
    StreamState expected;
  } paused_cases[] = {
      {CUBEB_STATE_STOPPED, StreamState::Paused},
      {CUBEB_STATE_STARTED, StreamState::Started},
      {CUBEB_STATE_ERROR, StreamState::Error},
      {CUBEB_STATE_DRAINED, StreamState::Drained},
  };
  for (const PausedCase& c : paused_cases) {
    StateCallbackState state{std::make_shared<StreamStatus>(), nullptr};
    // Stored directly because cubeb has no report for a pause.
    state.status->state.store(StreamState::Paused);
    stream_state_callback(state, c.report);
    EXPECT_EQ(state.status->state.load(), c.expected) << c.report;
  }
  EXPECT_FALSE(is_final_state(StreamState::Paused));
  EXPECT_STREQ(stream_state_text(StreamState::Paused), "paused");

  StateCallbackState changed{std::make_shared<StreamStatus>(), std::make_shared<std::atomic<bool>>(true)};
  stream_state_callback(changed, CUBEB_STATE_STOPPED);
  // A device change replaces even a final state, unlike the reports above: Stopped becomes
  // DeviceChanged.
  device_changed_callback(changed);
  EXPECT_EQ(changed.status->state.load(), StreamState::DeviceChanged);
  EXPECT_FALSE(changed.capture_running->load());
}

TEST(PlaybackDataCallback, PlaysTheQueueOrSilenceAndAlwaysReturnsEveryFrame) {
  auto queue = new_playback_queue(1024);
  queue->set_playback_format(48000, 2);
  // With no threshold, the 16 frames pushed below are enough to start playing.
  queue->set_playback_threshold(0);
  PlaybackCallbackState state{std::make_shared<StreamStatus>(), queue, std::nullopt, 2, false};

  // Filled with 1.0 so that silence has to be written by the callback and cannot be left over.
  std::vector<float> block(2 * 64, 1.0f);
  // cubeb takes a return value below the requested count as the end of the stream, so an empty
  // queue must still yield all 64 frames.
  EXPECT_EQ(playback_data_callback(state, block.data(), 64), 64);  // nothing queued
  EXPECT_EQ(block, std::vector<float>(block.size(), 0.0f));
  EXPECT_EQ(state.status->played_frames.load(), 0u);

  std::vector<float> tone(16, 0.5f);
  ASSERT_EQ(queue->push_playback(tone), 0u);
  EXPECT_EQ(playback_data_callback(state, block.data(), 64), 64);
  EXPECT_EQ(block[0], 0.5f);
  EXPECT_EQ(block[1], 0.5f);
  // The queue takes one sample per frame and the callback copies it to both channels. The 16
  // samples thus fill block[0] to block[31], and frame 16 starts the silence at index 32.
  EXPECT_EQ(block[2 * 16], 0.0f);
  // Only frames that came from the queue count as played, not the 48 silent ones after them.
  EXPECT_EQ(state.status->played_frames.load(), 16u);

  state.status->state.store(StreamState::Error);
  ASSERT_EQ(queue->push_playback(tone), 0u);
  std::fill(block.begin(), block.end(), 1.0f);
  EXPECT_EQ(playback_data_callback(state, block.data(), 64), 64);
  EXPECT_EQ(block, std::vector<float>(block.size(), 0.0f));
  EXPECT_EQ(state.status->played_frames.load(), 16u);
  // Requested frames grow on every call, also for the silent ones: 3 * 64 = 192 against 16 played.
  EXPECT_EQ(state.status->requested_frames.load(), 3u * 64);
  EXPECT_EQ(state.status->max_callback_us.load(), 0u);  // not measured without diagnostics
}

TEST(PlaybackDataCallback, AStoppedMonitoredOutputDoesNotMixTheMonitor) {
  auto speak_generation = std::make_shared<GenerationCounter>(1);
  auto monitor = new_monitor(speak_generation, true, 100);
  monitor->set_monitor_format(48000, 1);
  monitor->set_monitor_output_attached(true);
  // Set after the format, which clears it. The monitor is enabled, attached, at full volume and
  // filled, so the stopped output alone can explain the silence.
  monitor->set_last_fed_generation(1);
  monitor->queue().set_playback_threshold(0);
  std::vector<float> speech(256, 0.25f);
  ASSERT_EQ(monitor->queue().push_playback(speech), 0u);

  auto queue = new_playback_queue(1024);
  queue->set_playback_format(48000, 1);
  PlaybackCallbackState state{std::make_shared<StreamStatus>(), queue, new_monitor_mixer(monitor, 48000, 1), 1,
                              false};
  state.status->state.store(StreamState::Stopped);
  std::vector<float> block(256, 1.0f);
  EXPECT_EQ(playback_data_callback(state, block.data(), 256), 256);
  EXPECT_EQ(block, std::vector<float>(256, 0.0f));
  // Nothing was taken from the monitor's queue, so its audio was left alone and not read and
  // muted.
  EXPECT_EQ(monitor->queue().consumed(), 0u);
}

TEST(CaptureDataCallback, CountsEveryCallButDeliversOnlyWhileRunning) {
  auto started = start_capture_writer(1, 48000, [](CaptureChunk) {}, FakeEnvironment{});
  ASSERT_TRUE(started.ok());
  auto stats = started->stats;
  CaptureCallbackState state{std::make_shared<StreamStatus>(), std::move(started->writer), 1, true};
  std::vector<float> input(480, 0.1f);
  EXPECT_EQ(capture_data_callback(state, input.data(), 480), 480);
  // After a final state the callback still returns every frame and counts the call, but hands
  // nothing on: 960 frames requested, 480 accepted.
  state.status->state.store(StreamState::Drained);
  EXPECT_EQ(capture_data_callback(state, input.data(), 480), 480);
  EXPECT_EQ(stats->accepted_frames.load(), 480u);
  EXPECT_EQ(state.status->requested_frames.load(), 960u);
  EXPECT_EQ(state.status->callback_count.load(), 2u);
  EXPECT_EQ(state.status->played_frames.load(), 0u);
  started->stop();
}

TEST(StreamParameters, LatencyAndLayoutFollowTheRateAndChannels) {
  struct Case {
    std::uint32_t rate;
    std::optional<std::uint32_t> minimum;
    std::uint32_t frames;
  } cases[] = {
      {48000, std::nullopt, 960}, {48000, 128, 480}, {48000, 200000, 96000}, {8000, 0, 80}, {48000, 1200, 1200},
  };
  // Without a minimum the latency is 20 ms (48000 / 50 = 960). A given minimum is held between 10
  // ms and 2 s: 128 rises to 480, 200000 falls to 96000, and 1200 lies within and stays.
  for (const Case& c : cases) EXPECT_EQ(stream_latency_frames(c.rate, c.minimum), c.frames) << c.rate;
  EXPECT_EQ(channel_layout_for(1), CUBEB_LAYOUT_MONO);
  EXPECT_EQ(channel_layout_for(2), CUBEB_LAYOUT_STEREO);
  EXPECT_EQ(channel_layout_for(6), CUBEB_LAYOUT_UNDEFINED);
  // The supported counts are a set and not a range: 16 and 24 pass, while 20 between them does
  // not.
  for (std::uint32_t n : {1u, 16u, 24u, 32u, 64u}) EXPECT_TRUE(is_supported_channel_count(n)) << n;
  for (std::uint32_t n : {0u, 17u, 20u, 33u, 65u}) EXPECT_FALSE(is_supported_channel_count(n)) << n;
}

}  // namespace
}  // namespace kelvra::audio
