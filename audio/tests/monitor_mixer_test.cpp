/*
 * Checks what mix_speak_monitor adds to an interleaved output block and what state it leaves in
 * the MonitorMixer. The fixture's open() builds a monitor and a mixer, queue() feeds mono samples
 * to the monitor and mix() runs one block over them. Gain carries over from block to block, so
 * several tests first mix 480 frames to finish the fade-in before they compare steady levels.
 */
#include "audio/monitor_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace kelvra::audio {
namespace {

constexpr std::uint64_t speak_generation = 3;

// A 48 kHz output of `channels` that mixes an enabled, attached monitor whose
// queue plays at once.
struct Mixer : ::testing::Test {
  // May be called again within a test: monitor and mixer are replaced, while the speak counter is
  // kept.
  void open(std::uint16_t channels = 2, std::uint8_t volume = 100) {
    monitor = new_monitor(speak, true, volume);
    monitor->set_monitor_format(48'000, channels);
    monitor->set_monitor_output_attached(true);
    monitor->queue().set_playback_threshold(0);
    // Marks the queued audio as fed for the current speak generation; with another value the mixer
    // would leave it in the queue.
    monitor->set_last_fed_generation(speak_generation);
    mixer = new_monitor_mixer(monitor, 48'000, channels);
  }
  void queue(std::size_t count, float sample) {
    // The push returns how many samples did not fit. A failing ASSERT leaves only this helper, and
    // the test goes on.
    ASSERT_EQ(monitor->queue().push_playback(std::vector<float>(count, sample)), 0u);
  }
  // The fill is the audio the output already holds before the monitor is added.
  std::vector<float> mix(std::size_t frames, float fill = 0.0f) {
    std::vector<float> block(frames * mixer.channels, fill);
    mix_speak_monitor(mixer, block);
    return block;
  }

  std::shared_ptr<GenerationCounter> speak = std::make_shared<GenerationCounter>(speak_generation);
  std::shared_ptr<SpeakMonitor> monitor;
  MonitorMixer mixer;
};

TEST_F(Mixer, FadesInLinearlyOverTenMilliseconds) {
  open(1);
  EXPECT_FLOAT_EQ(mixer.gain_step, 1.0f / 480.0f);
  queue(1'000, 0.1f);
  const std::vector<float> block = mix(1'000);
  EXPECT_TRUE(mixer.active);
  for (std::size_t frame = 0; frame < 480; ++frame) {
    // The gain steps up before it is applied: frame 0 gets 1/480 of the level and frame 479 all of
    // it.
    ASSERT_NEAR(block[frame], 0.1f * static_cast<float>(frame + 1) / 480.0f, 1e-6f) << frame;
  }
  for (std::size_t frame = 480; frame < 1'000; ++frame) ASSERT_FLOAT_EQ(block[frame], 0.1f) << frame;
}

TEST_F(Mixer, RampRunsThroughSilenceToo) {
  open(1);
  mix(240);  // empty monitor queue: nothing added, gain still moves
  EXPECT_NEAR(mixer.gain, 0.5f, 1e-5f);
  queue(10, 0.1f);
  // 240 frames brought the gain to 0.5, so the next frame is step 241 of 480.
  EXPECT_NEAR(mix(10)[0], 0.1f * (241.0f / 480.0f), 1e-6f);
}

TEST_F(Mixer, VolumeFifteenAddsTheSquareOfItsShare) {
  open(2, 15);
  queue(2'000, 0.4f);
  const std::vector<float> block = mix(1'000);
  // 0.15 squared is 0.0225, so 0.4 becomes 0.009. Frame 999 lies well past the fade.
  EXPECT_FLOAT_EQ(block[2 * 999], 0.4f * 0.0225f);
  EXPECT_FLOAT_EQ(block[2 * 999 + 1], 0.4f * 0.0225f);
}

TEST_F(Mixer, SoftLimiterBendsAboveTheKnee) {
  open(2);
  // One queued sample serves a whole frame, so 480 zeros bring the gain to 1 without adding sound.
  queue(480, 0.0f);
  mix(480);
  ASSERT_FLOAT_EQ(mixer.gain, 1.0f);
  // Headroom 0.5: knee 0.4 and 0.1 of room to bend the rest into.
  queue(1, 0.5f);
  const std::vector<float> block = mix(1, 0.5f);
  const float expected = 0.5f + 0.4f + 0.1f * std::tanh(1.0f);
  // The monitor sample is 0.1 over the knee, and tanh(1) is about 0.7616, so 0.5 + 0.4 + 0.0762 is
  // left.
  EXPECT_NEAR(block[0], 0.9762f, 1e-4f);
  EXPECT_FLOAT_EQ(block[0], expected);
  EXPECT_FLOAT_EQ(block[1], expected);
  // Below the knee a sample passes unchanged.
  queue(1, 0.3f);
  EXPECT_FLOAT_EQ(mix(1, 0.5f)[0], 0.5f + 0.3f);
}

TEST_F(Mixer, FullScaleAndNonFiniteFramesAreLeftAlone) {
  open(2);
  queue(480, 0.0f);
  mix(480);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  queue(1, 0.5f);
  queue(1, -0.5f);
  queue(1, 0.5f);
  queue(1, infinity);
  // Four stereo frames, one per queued sample. A frame is judged as a whole: when one channel has
  // no room or is NaN, the other gets nothing either.
  std::vector<float> block = {1.0f, 0.0f, 1.0f, 0.0f, nan, 0.0f, 0.0f, 0.0f};
  mix_speak_monitor(mixer, block);
  EXPECT_EQ(block[0], 1.0f);  // no room above +1 for a positive sample
  EXPECT_EQ(block[1], 0.0f);
  EXPECT_FLOAT_EQ(block[2], 0.5f);  // a negative one fits
  EXPECT_FLOAT_EQ(block[3], -0.5f);
  EXPECT_TRUE(std::isnan(block[4]));
  EXPECT_EQ(block[5], 0.0f);
  EXPECT_EQ(block[6], 0.0f);  // infinite monitor sample
  EXPECT_EQ(block[7], 0.0f);
}

TEST_F(Mixer, AnInaudibleMonitorAddsNothingAndDisarms) {
  const std::function<void(SpeakMonitor&)> silencers[] = {
      [](SpeakMonitor& m) { m.set_monitor_enabled(false); },
      [](SpeakMonitor& m) { m.set_monitor_output_attached(false); },
      [](SpeakMonitor& m) { m.set_monitor_volume(0); },
  };
  for (const auto& silence : silencers) {
    open(2);
    queue(960, 0.2f);
    mix(480);
    ASSERT_TRUE(mixer.active);
    silence(*monitor);
    // More audio is queued after silencing, so an unchanged block cannot be explained by an empty
    // queue.
    queue(960, 0.2f);
    EXPECT_EQ(mix(480, 0.25f), std::vector<float>(960, 0.25f));
    EXPECT_FALSE(mixer.active);
    EXPECT_EQ(mixer.gain, 0.0f);
    EXPECT_EQ(mixer.seen_word, monitor->generation());
  }
}

TEST_F(Mixer, AResetRearmsFromSilence) {
  open(1);
  queue(480, 0.1f);
  mix(480);
  ASSERT_FLOAT_EQ(mixer.gain, 1.0f);
  monitor->reset_monitor();
  // Set again so that the new samples count as current audio and only the gain is under test.
  monitor->set_last_fed_generation(speak_generation);
  queue(10, 0.1f);
  EXPECT_NEAR(mix(10)[0], 0.1f / 480.0f, 1e-7f);
}

TEST_F(Mixer, AudioOfAnEarlierSpeakGenerationIsNotMixed) {
  open(1);
  queue(480, 0.1f);
  speak->store(speak_generation + 1);
  EXPECT_EQ(mix(480), std::vector<float>(480, 0.0f));
  // Out-of-date audio is held back, not consumed, so the same 480 samples play once the fed
  // generation catches up.
  EXPECT_EQ(monitor->queue().consumed(), 0u);
  monitor->set_last_fed_generation(speak_generation + 1);
  EXPECT_NE(mix(480), std::vector<float>(480, 0.0f));
}

TEST_F(Mixer, ReadsLongBlocksInPiecesOfTheScratch) {
  open(1);
  queue(3'000, 0.1f);
  const std::vector<float> block = mix(2'500);
  EXPECT_EQ(monitor->queue().consumed(), 2'500u);
  // Both frames lie past the 480-frame fade, so a piece read wrongly or skipped would show as a
  // level other than 0.1.
  EXPECT_FLOAT_EQ(block[1'024], 0.1f);
  EXPECT_FLOAT_EQ(block[2'499], 0.1f);
}

class MixerLayouts : public Mixer, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(MixerLayouts, EveryChannelGetsWhatMonoGets) {
  const std::vector<float> monitor_audio = {0.3f, -0.7f, 0.9f, 0.05f, -0.2f, 0.6f};
  // Paired with the monitor audio by index. The bed covers easy and tight headroom: -0.99 with
  // -0.2 would pass -1 if simply added.
  const std::vector<float> bed = {0.1f, 0.5f, -0.6f, 0.95f, -0.99f, 0.0f};
  auto run = [&](std::uint16_t channels) {
    open(channels);
    queue(480, 0.0f);
    mix(480);
    EXPECT_EQ(monitor->queue().push_playback(monitor_audio), 0u);
    std::vector<float> block;
    for (float value : bed) block.insert(block.end(), channels, value);
    mix_speak_monitor(mixer, block);
    return block;
  };
  const std::vector<float> mono = run(1);
  const std::uint16_t channels = GetParam();
  const std::vector<float> wide = run(channels);
  for (std::size_t frame = 0; frame < bed.size(); ++frame) {
    for (std::size_t channel = 0; channel < channels; ++channel) {
      // Compared exactly, not nearly: the channel count may not change the arithmetic by even one
      // rounding step.
      ASSERT_EQ(wide[frame * channels + channel], mono[frame]) << frame << " " << channel;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MixerLayouts,
                         ::testing::Values(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 24, 32, 64));

}  // namespace
}  // namespace kelvra::audio
