#include "audio/resampler.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "audio/tests/sine_fit.h"
#include "testing/result_assertions.h"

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
  EXPECT_EQ(value_of(resample_chunk(*state, step)), value_of(resample_chunk(*fresh, step)));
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

// Mono playback takes the converter's fast paths (outputs that share an input
// window made together, in blocks built for each instruction set); a stereo
// stream takes the plain one, output by output. Fed the same sound, every
// loop this CPU can run gives the same frames.
TEST_P(ResamplerRates, MonoAndStereoGiveTheSameFrames) {
  const auto [input_rate, output_rate] = GetParam();
  const std::vector<std::string> loops = sinc_resampler_loops();
  for (const std::string& loop : loops) {
    use_sinc_resampler_loop(loop);
    auto mono = make_resampler(input_rate, output_rate, 1);
    auto stereo = make_resampler(input_rate, output_rate, 2);
    ASSERT_TRUE(mono.ok() && stereo.ok());
    const std::size_t frames = mono->chunk_frames;
    std::vector<float> mono_out;
    std::vector<float> stereo_out;
    for (std::size_t step = 0; step < 12; ++step) {
      std::vector<float> signal(frames);
      std::vector<float> both;
      for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(step * frames + i);
        signal[i] = static_cast<float>(0.4 * std::sin(0.05 * t) + 0.3 * std::sin(1.3 * t + 0.2 * step));
        both.insert(both.end(), {signal[i], signal[i]});
      }
      mono->converter.process(signal, mono_out);
      stereo->converter.process(both, stereo_out);
    }
    ASSERT_EQ(stereo_out.size(), 2 * mono_out.size()) << loop;
    for (std::size_t i = 0; i < mono_out.size(); ++i) {
      ASSERT_NEAR(mono_out[i], stereo_out[2 * i], 1e-5f) << loop << ", frame " << i;
    }
  }
  use_sinc_resampler_loop(loops.front());
}

// What the next steps will give is known before they are taken, from the
// start-up of the filter on: alone and summed over several steps.
TEST_P(ResamplerRates, TheFramesOfTheNextStepsAreForeseen) {
  const auto [input_rate, output_rate] = GetParam();
  auto state = make_resampler(input_rate, output_rate, 1);
  ASSERT_TRUE(state.ok());
  SincResampler& converter = state->converter;
  const std::vector<float> step(state->chunk_frames, 0.1f);
  std::vector<float> output;
  EXPECT_EQ(converter.frames_in_next_steps(0), 0u);
  for (int round = 0; round < 8; ++round) {
    const std::size_t next_five = converter.frames_in_next_steps(5);
    std::size_t given = 0;
    for (int ahead = 0; ahead < 5; ++ahead) {
      const std::size_t foreseen = converter.frames_in_next_steps(1);
      ASSERT_EQ(converter.process(step, output), foreseen) << "round " << round << ", step " << ahead;
      given += foreseen;
    }
    ASSERT_EQ(given, next_five) << "round " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, ResamplerRates,
                         ::testing::Values(RatePair{48'000, 16'000}, RatePair{16'000, 48'000},
                                           RatePair{24'000, 48'000}, RatePair{44'100, 16'000},
                                           RatePair{16'000, 44'100}, RatePair{8'000, 192'000},
                                           RatePair{44'100, 48'001}),
                         [](const auto& info) {
                           return std::to_string(info.param.input) + "_to_" + std::to_string(info.param.output);
                         });

// The configured response, pinned tone by tone: a flat passband, exactly
// half the level (-6.02 dB) at the cutoff, 0.9 of the lower rate's Nyquist
// frequency, the transition of the 64-tap squared Blackman-Harris kernel,
// and a stop band below -100 dB (aliases of tones above the output's Nyquist
// frequency when going down, images of the input's spectrum when going up).
// A wrong cutoff, window or tap count moves these, where a 1 kHz tone alone
// would pass.
struct ToneCase {
  std::uint32_t input_rate;
  std::uint32_t output_rate;
  double tone_hz;
  double measured_hz;  // where the tone lands in the output
  double low_db;
  double high_db;
};

std::ostream& operator<<(std::ostream& out, const ToneCase& tone) {
  return out << tone.input_rate << " -> " << tone.output_rate << " Hz, " << tone.tone_hz << " Hz measured at "
             << tone.measured_hz << " Hz";
}

constexpr double stop_band_db = -100.0;
constexpr double nothing_db = -300.0;

class ResamplerResponse : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ResamplerResponse, ATonePassesAtItsConfiguredLevel) {
  const ToneCase tone = GetParam();
  constexpr double amplitude = 0.5;
  const std::vector<float> input = testing::sine(tone.tone_hz, tone.input_rate, 2 * tone.input_rate, amplitude);
  std::optional<ResamplerState> slot;
  std::vector<float> pending;
  const std::vector<float> output = resample_interleaved(slot, pending, input, tone.input_rate, tone.output_rate);
  const double level = testing::tone_level_db(output, tone.output_rate, tone.output_rate / 4, tone.measured_hz, amplitude);
  EXPECT_GE(level, tone.low_db);
  EXPECT_LE(level, tone.high_db);
}

INSTANTIATE_TEST_SUITE_P(
    Tones, ResamplerResponse,
    ::testing::Values(
        // 48 kHz -> 16 kHz: cutoff 7.2 kHz.
        ToneCase{48'000, 16'000, 2'000, 2'000, -0.01, 0.01}, ToneCase{48'000, 16'000, 6'400, 6'400, -2.49, -2.39},
        ToneCase{48'000, 16'000, 7'200, 7'200, -6.04, -6.00}, ToneCase{48'000, 16'000, 8'800, 7'200, -21.85, -21.65},
        ToneCase{48'000, 16'000, 9'600, 6'400, -35.6, -35.1},
        ToneCase{48'000, 16'000, 12'000, 4'000, nothing_db, stop_band_db},
        // 48 kHz -> 24 kHz: cutoff 10.8 kHz.
        ToneCase{48'000, 24'000, 3'000, 3'000, -0.01, 0.01}, ToneCase{48'000, 24'000, 9'600, 9'600, -1.45, -1.35},
        ToneCase{48'000, 24'000, 10'800, 10'800, -6.04, -6.00},
        ToneCase{48'000, 24'000, 15'600, 8'400, nothing_db, stop_band_db},
        // 44.1 kHz -> 16 kHz: cutoff 7.2 kHz.
        ToneCase{44'100, 16'000, 2'000, 2'000, -0.01, 0.01}, ToneCase{44'100, 16'000, 7'200, 7'200, -6.04, -6.00},
        ToneCase{44'100, 16'000, 12'000, 4'000, nothing_db, stop_band_db},
        // 16 kHz -> 48 kHz: cutoff 7.2 kHz; the images of the input's
        // spectrum around 16 kHz stay out.
        ToneCase{16'000, 48'000, 2'000, 2'000, -0.01, 0.01}, ToneCase{16'000, 48'000, 6'400, 6'400, -0.2, -0.1},
        ToneCase{16'000, 48'000, 7'200, 7'200, -6.04, -6.00},
        ToneCase{16'000, 48'000, 2'000, 14'000, nothing_db, stop_band_db},
        ToneCase{16'000, 48'000, 4'000, 12'000, nothing_db, stop_band_db},
        // 24 kHz -> 48 kHz and 16 kHz -> 44.1 kHz.
        ToneCase{24'000, 48'000, 10'800, 10'800, -6.04, -6.00},
        ToneCase{24'000, 48'000, 6'000, 18'000, nothing_db, stop_band_db},
        ToneCase{16'000, 44'100, 7'200, 7'200, -6.04, -6.00},
        ToneCase{16'000, 44'100, 4'000, 12'000, nothing_db, stop_band_db}),
    [](const auto& info) {
      const ToneCase& tone = info.param;
      return std::to_string(tone.input_rate) + "_to_" + std::to_string(tone.output_rate) + "_" +
             std::to_string(static_cast<int>(tone.tone_hz)) + "_at_" + std::to_string(static_cast<int>(tone.measured_hz));
    });

}  // namespace
}  // namespace kelvra::audio
