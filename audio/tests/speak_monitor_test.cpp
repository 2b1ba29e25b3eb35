/*
 * Checks when a SpeakMonitor throws away what it holds, and which audio gets past the tap in front
 * of it. The monitor carries one word: the lowest bit tells whether it is enabled, the bits above
 * count resets, so a reset adds 2. Audio sent through the tap carries the word it was made under,
 * and monitor_accepts() refuses it once the word has moved on. The tests read the word, make one
 * change, then compare the word, the queue and the last fed generation.
 */
#include "audio/speak_monitor.h"

#include <gtest/gtest.h>

#include <functional>

#include "audio/monitor_tap.h"

namespace kelvra::audio {
namespace {

constexpr std::uint64_t speak_generation = 7;

struct Monitor : ::testing::Test {
  // The order matters: a format change puts the last fed generation back to 0, so that value is
  // set after the format. Later tests look for this 7 turning into 0.
  Monitor() {
    monitor->set_monitor_format(48'000, 2);
    monitor->set_monitor_output_attached(true);
    monitor->set_last_fed_generation(speak_generation);
  }
  // Puts something in the queue, so that a drained queue afterwards proves a reset. A failed
  // ASSERT returns from this helper, not from the test that calls it.
  void fill_queue() { ASSERT_EQ(monitor->queue().push_playback(std::vector<float>(100, 0.5f)), 0u); }

  // Members are initialised in declaration order, so the counter must stay above the monitor that
  // is built from it.
  std::shared_ptr<GenerationCounter> speak = std::make_shared<GenerationCounter>(speak_generation);
  std::shared_ptr<SpeakMonitor> monitor = new_monitor(speak, true, 15);
};

TEST(SpeakMonitor, StartsFromItsSettings) {
  auto speak = std::make_shared<GenerationCounter>(1);
  // A volume above 100 is capped, here 255 to 100.
  EXPECT_EQ(new_monitor(speak, true, 255)->volume_percent(), 100u);
  // Enabled with no resets yet: counter 0, lowest bit 1.
  EXPECT_EQ(new_monitor(speak, true, 15)->generation(), 1u);
  auto off = new_monitor(speak, false, 15);
  EXPECT_EQ(off->generation(), 0u);
  EXPECT_FALSE(off->output_attached());
  EXPECT_EQ(off->queue().capacity(), 192'000u);
}

TEST_F(Monitor, FormatComesFromTheOutputAndEmptiesTheQueue) {
  fill_queue();
  // Read here instead of assumed, since the fixture's own setup may already have moved the word.
  const std::uint64_t word = monitor->generation();
  monitor->set_monitor_format(44'100, 1);
  EXPECT_EQ(monitor->generation(), word + 2);
  EXPECT_EQ(monitor->queue().playback_format()->rate_hz, 44'100u);
  EXPECT_TRUE(monitor->queue().playback_is_drained());
  EXPECT_EQ(monitor->last_fed_generation(), 0u);
}

TEST_F(Monitor, OnlySilentToAudibleVolumeChangesReset) {
  const std::uint64_t word = monitor->generation();
  // From 15 to 40 the monitor stays audible, so what is queued may go on playing.
  monitor->set_monitor_volume(40);
  EXPECT_EQ(monitor->generation(), word);
  EXPECT_EQ(monitor->volume_percent(), 40u);
  fill_queue();
  monitor->set_monitor_volume(0);
  EXPECT_EQ(monitor->generation(), word + 2);
  EXPECT_TRUE(monitor->queue().playback_is_drained());
  EXPECT_EQ(monitor->last_fed_generation(), 0u);
  // Leaving silence resets once more, which makes two resets and 4 in all.
  monitor->set_monitor_volume(15);
  EXPECT_EQ(monitor->generation(), word + 4);
}

TEST_F(Monitor, SwitchingResetsOnlyOnAChange) {
  const std::uint64_t word = monitor->generation();
  ASSERT_EQ(word & 1, 1u);
  monitor->set_monitor_enabled(true);
  EXPECT_EQ(monitor->generation(), word);
  fill_queue();
  monitor->set_monitor_enabled(false);
  EXPECT_EQ(monitor->generation(), word + 1);  // counter bits +2, enabled bit cleared
  EXPECT_TRUE(monitor->queue().playback_is_drained());
  monitor->set_monitor_enabled(true);
  // With word 5, switching off gives 5 + 2 - 1 = 6 and switching on again 6 + 2 + 1 = 9, which is
  // 5 + 4.
  EXPECT_EQ(monitor->generation(), word + 4);
}

TEST_F(Monitor, DetachingResetsAndReattachingEnablesNothing) {
  // Disabled first, to show that detaching resets even then and that attaching again does not
  // bring the enabled bit back.
  monitor->set_monitor_enabled(false);
  fill_queue();
  const std::uint64_t word = monitor->generation();
  monitor->set_monitor_output_attached(false);
  EXPECT_EQ(monitor->generation(), word + 2);
  EXPECT_TRUE(monitor->queue().playback_is_drained());
  monitor->set_monitor_output_attached(true);
  EXPECT_EQ(monitor->generation(), word + 2);
  EXPECT_FALSE(monitor->audible_word().has_value());
}

TEST_F(Monitor, AcceptsOnlyCurrentAudioUnderTheCurrentWord) {
  const std::uint64_t word = monitor->generation();
  EXPECT_TRUE(monitor->monitor_accepts(speak_generation, word));
  EXPECT_FALSE(monitor->monitor_accepts(speak_generation + 1, word));
  // word - 2 is the word one reset earlier with the same enabled bit.
  EXPECT_FALSE(monitor->monitor_accepts(speak_generation, word - 2));
  monitor->set_monitor_volume(0);
  // The word is read afresh after the volume change, so the refusal comes from the silence and not
  // from an outdated word.
  EXPECT_FALSE(monitor->monitor_accepts(speak_generation, monitor->generation()));
}

struct Tap : Monitor {
  // The base class is complete before this runs, so monitor already exists.
  NewMonitorTap made = new_monitor_tap(monitor);
  std::vector<std::int16_t> samples = std::vector<std::int16_t>(160, 1000);
};

TEST_F(Tap, OffersACopyWithTheWordItWasMadeUnder) {
  tap_monitor_audio(made.tap, speak_generation, 16'000, samples);
  tap_monitor_end(made.tap, speak_generation);
  auto audio = made.receiver.try_receive();
  ASSERT_EQ(audio.status, ReceiveStatus::Received);
  const auto& message = std::get<MonitorTapAudio>(*audio.value);
  EXPECT_EQ(message.samples, samples);
  EXPECT_EQ(message.generation, speak_generation);
  EXPECT_EQ(message.monitor_word, monitor->generation());
  EXPECT_EQ(message.sample_rate_hz, 16'000u);
  auto end = made.receiver.try_receive();
  ASSERT_EQ(end.status, ReceiveStatus::Received);
  EXPECT_EQ(std::get<MonitorTapEnd>(*end.value).monitor_word, monitor->generation());
}

TEST_F(Tap, RefusesWhatTheMonitorCannotPlay) {
  struct Case {
    const char* name;
    std::uint32_t rate_hz;
    std::size_t samples;
    std::uint64_t generation;
    bool enters;
  };
  const Case cases[] = {
      {"lowest rate", 8'000, 10, speak_generation, true},
      {"highest rate", 192'000, 10, speak_generation, true},
      {"rate too low", 7'999, 10, speak_generation, false},
      {"rate too high", 192'001, 10, speak_generation, false},
      {"no samples", 16'000, 0, speak_generation, false},
      {"old generation", 16'000, 10, speak_generation - 1, false},
  };
  for (const Case& c : cases) {
    tap_monitor_audio(made.tap, c.generation, c.rate_hz, std::vector<std::int16_t>(c.samples, 1));
    // try_receive() also takes the message out, so each case starts with an empty tap.
    EXPECT_EQ(made.receiver.try_receive().status == ReceiveStatus::Received, c.enters) << c.name;
  }
  tap_monitor_end(made.tap, speak_generation - 1);
  EXPECT_EQ(made.receiver.try_receive().status, ReceiveStatus::Empty);

  const std::function<void()> silencers[] = {
      [&] { monitor->set_monitor_output_attached(false); },
      [&] { monitor->set_monitor_volume(0); },
      [&] { monitor->set_monitor_enabled(false); },
  };
  // Each silencer has to be enough by itself. All three settings are therefore restored after
  // every round, whichever one was changed.
  for (const auto& silence : silencers) {
    silence();
    tap_monitor_audio(made.tap, speak_generation, 16'000, samples);
    tap_monitor_end(made.tap, speak_generation);
    EXPECT_EQ(made.receiver.try_receive().status, ReceiveStatus::Empty);
    monitor->set_monitor_output_attached(true);
    monitor->set_monitor_volume(15);
    monitor->set_monitor_enabled(true);
  }
}

TEST_F(Tap, AFullTapResetsTheMonitor) {
  for (std::size_t i = 0; i < monitor_tap_capacity; ++i) {
    tap_monitor_audio(made.tap, speak_generation, 16'000, samples);
  }
  fill_queue();
  // Read once the tap is full, so the step of 2 below belongs to the one message too many.
  const std::uint64_t word = monitor->generation();
  tap_monitor_audio(made.tap, speak_generation, 16'000, samples);
  EXPECT_EQ(monitor->generation(), word + 2);
  EXPECT_TRUE(monitor->queue().playback_is_drained());
  EXPECT_EQ(monitor->last_fed_generation(), 0u);
  // What waits in the tap is now stale.
  auto waiting = made.receiver.try_receive();
  ASSERT_EQ(waiting.status, ReceiveStatus::Received);
  const auto& message = std::get<MonitorTapAudio>(*waiting.value);
  // The waiting message still carries the word from before the reset, 2 behind the monitor's.
  EXPECT_FALSE(monitor->monitor_accepts(message.generation, message.monitor_word));
}

TEST_F(Tap, AClosedTapResetsTheMonitor) {
  made.receiver.close();
  const std::uint64_t word = monitor->generation();
  // An end message that cannot be delivered resets the monitor just as lost audio does.
  tap_monitor_end(made.tap, speak_generation);
  EXPECT_EQ(monitor->generation(), word + 2);
}

}  // namespace
}  // namespace kelvra::audio
