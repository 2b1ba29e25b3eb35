#include "audio/resampler.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <numeric>

#include "audio/tests/sine_fit.h"

namespace kelvra::audio {
namespace {

TEST(Resampler, OutputWaitsForAWholeTenMillisecondStep) {
  std::optional<ResamplerState> slot;
  std::vector<float> pending;
  const std::vector<float> input(479, 0.25f);
  EXPECT_TRUE(resample_interleaved(slot, pending, input, 48'000, 16'000).empty());
  EXPECT_EQ(pending.size(), 479u);
  const float last = 0.25f;
  EXPECT_FALSE(resample_interleaved(slot, pending, std::span(&last, 1), 48'000, 16'000).empty());
  EXPECT_TRUE(pending.empty());
}

TEST(Resampler, StepLengthIsAHundredthOfTheInputRate) {
  const std::pair<std::uint32_t, std::size_t> cases[] = {
      {48'000, 480}, {44'100, 441}, {16'000, 160}, {24'000, 240}, {150, 1}, {199, 1}, {200, 2}};
  for (const auto& [rate, frames] : cases) {
    auto state = make_resampler(rate, 48'000, 1);
    ASSERT_TRUE(state.ok()) << rate;
    EXPECT_EQ(state->chunk_frames, frames) << rate;
  }
}

TEST(Resampler, ZeroRateOrChannelsIsRefused) {
  for (auto [input, output, channels] : {std::tuple{0u, 16'000u, 1u}, {16'000u, 0u, 1u}, {16'000u, 8'000u, 0u}}) {
    auto state = make_resampler(input, output, channels);
    ASSERT_FALSE(state.ok());
    EXPECT_EQ(state.error().user_text, fmt::format("sample rate {} != {}", input, output));
  }
}

TEST(Resampler, EqualRatesPassThroughAndDropTheConverter) {
  std::optional<ResamplerState> slot;
  std::vector<float> pending;
  static_cast<void>(resample_interleaved(slot, pending, std::vector<float>(100, 0.5f), 16'000, 24'000));
  ASSERT_EQ(pending.size(), 100u);

  const std::vector<float> input = testing::sine(440, 24'000, 1000);
  EXPECT_EQ(resample_interleaved(slot, pending, input, 24'000, 24'000), input);
  EXPECT_FALSE(slot.has_value());
  EXPECT_TRUE(pending.empty());
}

TEST(Resampler, ARateChangeStartsANewConverter) {
  std::optional<ResamplerState> slot;
  std::vector<float> pending;
  static_cast<void>(resample_interleaved(slot, pending, std::vector<float>(100, 0.5f), 16'000, 24'000));
  ASSERT_EQ(pending.size(), 100u);
  static_cast<void>(resample_interleaved(slot, pending, std::vector<float>(300, 0.5f), 48'000, 24'000));
  ASSERT_TRUE(slot.has_value());
  EXPECT_EQ(slot->input_rate, 48'000u);
  EXPECT_EQ(slot->chunk_frames, 480u);
  EXPECT_EQ(pending.size(), 300u);  // the 100 samples at 16 kHz are gone
}

TEST(Resampler, WrongStepSizeIsRefusedAndChangesNothing) {
  auto state = make_resampler(48'000, 16'000, 2);
  ASSERT_TRUE(state.ok());
  auto refused = resample_chunk(*state, std::vector<float>(959, 0.1f));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().user_text, "expected 480 frames x 2 channels, got 959 samples");

  auto fresh = make_resampler(48'000, 16'000, 2);
  const std::vector<float> step = testing::sine(1000, 96'000, 960);
  EXPECT_EQ(resample_chunk(*state, step).value(), resample_chunk(*fresh, step).value());
}

TEST(Resampler, ChannelsStayApartAndInterleaved) {
  auto state = make_resampler(16'000, 48'000, 2);
  ASSERT_TRUE(state.ok());
  const std::vector<float> left = testing::sine(1000, 16'000, 160);
  std::vector<float> interleaved;
  for (float sample : left) interleaved.insert(interleaved.end(), {sample, -sample});
  std::vector<float> output;
  for (int step = 0; step < 3; ++step) {
    auto produced = resample_chunk(*state, interleaved);
    ASSERT_TRUE(produced.ok());
    output.insert(output.end(), produced->begin(), produced->end());
  }
  ASSERT_FALSE(output.empty());
  ASSERT_EQ(output.size() % 2, 0u);
  float loudest = 0.0f;
  for (std::size_t i = 0; i < output.size(); i += 2) {
    EXPECT_EQ(output[i + 1], -output[i]) << i;
    loudest = std::max(loudest, std::abs(output[i]));
  }
  EXPECT_GT(loudest, 0.4f);
}

struct RatePair {
  std::uint32_t input;
  std::uint32_t output;
};

class ResamplerRates : public ::testing::TestWithParam<RatePair> {};

// Fed in uneven pieces, a 1 kHz sine comes out as a 1 kHz sine of the same
// level at the new rate, with nothing else in it worth mentioning; a constant
// stays exactly constant.
TEST_P(ResamplerRates, ASineKeepsItsFrequencyAndLevel) {
  const auto [input_rate, output_rate] = GetParam();
  const std::vector<float> input = testing::sine(1000, input_rate, input_rate);
  std::optional<ResamplerState> slot;
  std::vector<float> pending;
  std::vector<float> output;
  for (std::size_t at = 0, piece = 97; at < input.size(); at += piece, piece = piece * 7 % 1013 + 1) {
    const auto part = std::span(input).subspan(at, std::min(piece, input.size() - at));
    auto produced = resample_interleaved(slot, pending, part, input_rate, output_rate);
    output.insert(output.end(), produced.begin(), produced.end());
  }
  const double expected = static_cast<double>(input.size()) * output_rate / input_rate;
  EXPECT_NEAR(static_cast<double>(output.size()), expected, output_rate / 100.0 + 64.0 * output_rate / input_rate);
  // Leave out the start-up of the filter.
  const auto settled = std::span(output).subspan(output_rate / 50);
  const testing::SineFit fit = testing::fit_sine(settled, 1000, output_rate);
  EXPECT_NEAR(fit.amplitude, 0.5, 0.001);
  EXPECT_GT(fit.snr_db, 80.0);

  slot.reset();
  pending.clear();
  const std::vector<float> constant(input_rate / 10, -0.25f);
  const std::vector<float> flat = resample_interleaved(slot, pending, constant, input_rate, output_rate);
  for (std::size_t i = output_rate / 100; i < flat.size(); ++i) ASSERT_NEAR(flat[i], -0.25f, 1e-6f) << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, ResamplerRates,
                         ::testing::Values(RatePair{48'000, 16'000}, RatePair{16'000, 48'000},
                                           RatePair{24'000, 48'000}, RatePair{44'100, 16'000},
                                           RatePair{16'000, 44'100}, RatePair{8'000, 192'000},
                                           RatePair{44'100, 48'001}),
                         [](const auto& info) {
                           return std::to_string(info.param.input) + "_to_" + std::to_string(info.param.output);
                         });

}  // namespace
}  // namespace kelvra::audio
