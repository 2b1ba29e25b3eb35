/*
 * Checks a clock that turns 16-bit samples into floats at an output rate chosen when it is made.
 * When the rates differ, feed returns the output of whole 10 ms steps and keeps the remainder in
 * pending; drain then turns that remainder into the last frames. Some tests overwrite the clock's
 * fields to reach states that feeding does not leave behind.
 */
#include "audio/resample_clock.h"

#include <gtest/gtest.h>

#include <limits>

#include "audio/tests/sine_fit.h"

namespace kelvra::audio {
namespace {

// Scaling by 32767 keeps even a full-scale sine within 16 bits.
std::vector<std::int16_t> pcm_sine(std::uint32_t rate_hz, std::size_t count) {
  std::vector<std::int16_t> samples(count);
  const std::vector<float> sine = testing::sine(1000, rate_hz, count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(sine[i] * 32767.0f);
  return samples;
}

struct ClockCase {
  std::uint32_t input_rate;
  std::uint32_t output_rate;
  std::size_t samples;
  std::size_t piece;
};

class ResampleClockTotals : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ResampleClockTotals, FeedPlusDrainIsTheInputAtTheOutputRate) {
  const ClockCase c = GetParam();
  const std::vector<std::int16_t> input = pcm_sine(c.input_rate, c.samples);
  ResampleClock clock = new_resample_clock(c.output_rate);
  std::vector<float> output;
  for (std::size_t at = 0; at < input.size(); at += c.piece) {
    const auto part = std::span(input).subspan(at, std::min(c.piece, input.size() - at));
    auto produced = resample_clock_feed(clock, part, c.input_rate);
    output.insert(output.end(), produced.begin(), produced.end());
  }
  auto tail = resample_clock_drain(clock);
  ASSERT_TRUE(tail.ok()) << tail.error().user_text;
  output.insert(output.end(), tail->begin(), tail->end());
  // The division rounds down: 12,345 samples from 44.1 kHz to 16 kHz come to 4478.9, so 4,478 are
  // expected.
  EXPECT_EQ(output.size(), static_cast<std::uint64_t>(c.samples) * c.output_rate / c.input_rate);
  // The padded tail continues the signal rather than adding a click.
  const testing::SineFit fit = testing::fit_sine(std::span(output).subspan(c.output_rate / 50), 1000, c.output_rate);
  EXPECT_GT(fit.snr_db, 30.0);
}

// Some inputs end on a whole step and some do not: 16,037 samples at 16 kHz are 100 steps of 160,
// with 37 left for the drain.
INSTANTIATE_TEST_SUITE_P(Rates, ResampleClockTotals,
                         ::testing::Values(ClockCase{24'000, 48'000, 24'000, 1'000},
                                           ClockCase{24'000, 48'000, 24'000, 24'000},
                                           ClockCase{16'000, 48'000, 16'037, 333},
                                           ClockCase{44'100, 16'000, 12'345, 441},
                                           ClockCase{48'000, 44'100, 9'999, 4'800},
                                           ClockCase{16'000, 16'000, 1'600, 100}));

TEST(ResampleClock, SamplesAreScaledByTwoToTheFifteenth) {
  ResampleClock clock = new_resample_clock(16'000);
  // Equal rates need no filtering, so the results compare exactly: 16384 / 32768 is 0.5.
  const std::vector<std::int16_t> input = {16384, -32768, 0};
  EXPECT_EQ(resample_clock_feed(clock, input, 16'000), (std::vector<float>{0.5f, -1.0f, 0.0f}));
}

TEST(ResampleClock, ANewInputRateStartsOver) {
  ResampleClock clock = new_resample_clock(48'000);
  // One step of 240 is converted and 60 samples stay pending.
  static_cast<void>(resample_clock_feed(clock, std::vector<std::int16_t>(300, 1000), 24'000));
  ASSERT_EQ(clock.input_frames, 300u);
  ASSERT_FALSE(clock.pending.empty());
  static_cast<void>(resample_clock_feed(clock, std::vector<std::int16_t>(100, 1000), 16'000));
  EXPECT_EQ(clock.input_rate_hz, 16'000u);
  EXPECT_EQ(clock.input_frames, 100u);
  EXPECT_EQ(clock.output_frames, 0u);
  // 160 here would mean that the 60 samples at the old rate were kept.
  EXPECT_EQ(clock.pending.size(), 100u);
}

TEST(ResampleClock, DrainWithoutInputOrTwiceGivesNothing) {
  ResampleClock clock = new_resample_clock(48'000);
  auto nothing = resample_clock_drain(clock);
  ASSERT_TRUE(nothing.ok());
  EXPECT_TRUE(nothing->empty());

  // Three steps of 160 leave 20 samples for the first drain.
  static_cast<void>(resample_clock_feed(clock, std::vector<std::int16_t>(500, 1000), 16'000));
  auto first = resample_clock_drain(clock);
  ASSERT_TRUE(first.ok());
  EXPECT_FALSE(first->empty());
  auto second = resample_clock_drain(clock);
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(second->empty());
}

TEST(ResampleClock, DrainRefusesMoreThanAPartialStepPending) {
  ResampleClock clock = new_resample_clock(48'000);
  static_cast<void>(resample_clock_feed(clock, std::vector<std::int16_t>(100, 1000), 16'000));
  // A whole step at 16 kHz, which feed would have converted at once, so it is planted by hand.
  clock.pending.resize(160);
  auto drained = resample_clock_drain(clock);
  ASSERT_FALSE(drained.ok());
  EXPECT_EQ(drained.error().user_text, "pending resampler input exceeds a partial block");
  // A failed drain also resets the clock, so the next feed starts afresh.
  EXPECT_FALSE(clock.input_active);
  EXPECT_TRUE(clock.pending.empty());

  static_cast<void>(resample_clock_feed(clock, std::vector<std::int16_t>(100, 1000), 16'000));
  // At 48 kHz the output would be three times this count, more than 64 bits hold.
  clock.input_frames = std::numeric_limits<std::uint64_t>::max();
  drained = resample_clock_drain(clock);
  ASSERT_FALSE(drained.ok());
  EXPECT_EQ(drained.error().user_text, "finite output duration overflow");
}

}  // namespace
}  // namespace kelvra::audio
