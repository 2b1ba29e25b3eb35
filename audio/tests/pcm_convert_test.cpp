#include "audio/pcm_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvra::audio {
namespace {

TEST(PcmConvert, FloatTo16BitClampsScalesAndTruncates) {
  const std::vector<float> input = {1.0f, -1.0f, 1.5f, -1.5f, 0.5f, -0.00002f,
                                    std::numeric_limits<float>::quiet_NaN(), 0.0f};
  const std::vector<std::int16_t> expected = {32767, -32767, 32767, -32767, 16383, 0, 0, 0};
  EXPECT_EQ(pcm16_from_float(input), expected);
}

// Every lane of the vector path against the per-sample rule: the edge values
// in every lane position, a sweep across the whole range and beyond, and
// every tail length.
TEST(PcmConvert, VectorPathMatchesThePerSampleRule) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  std::vector<float> input = {-2.0f, -1.0f, 1.0f, 2.0f, 0.5f, -0.5f, nan, -0.0f, infinity, -infinity,
                              std::nextafter(1.0f, 0.0f), std::nextafter(-1.0f, 0.0f),
                              std::numeric_limits<float>::denorm_min(), 1.0f / 32767.0f, -1.0f / 32767.0f};
  for (float value = -1.25f; value <= 1.25f; value += 1.0f / 65536.0f) input.push_back(value);
  for (std::size_t length = 0; length <= input.size(); length += length < 16 ? 1 : 997) {
    for (std::size_t offset = 0; offset < 4 && offset <= length; ++offset) {
      std::span<const float> part(input.data() + offset, length - offset);
      const std::vector<std::int16_t> converted = pcm16_from_float(part);
      for (std::size_t i = 0; i < part.size(); ++i) {
        ASSERT_EQ(converted[i], pcm16_from_float_sample(part[i])) << "value " << part[i] << " at " << i;
      }
    }
  }
  EXPECT_EQ(pcm16_from_float(input).front(), -32767);
}

TEST(PcmConvert, MonoIsTheFrameAverage) {
  const std::vector<float> input = {1.0f, 3.0f, -2.0f, 4.0f, 5.0f};
  EXPECT_EQ(mono_from_interleaved(input, 1), input);
  EXPECT_EQ(mono_from_interleaved(input, 0), input);
  // The final partial frame is divided by the full channel count.
  EXPECT_EQ(mono_from_interleaved(input, 2), (std::vector<float>{2.0f, 1.0f, 2.5f}));
  EXPECT_EQ(mono_from_interleaved(input, 3), (std::vector<float>{2.0f / 3.0f, 3.0f}));
}

}  // namespace
}  // namespace kelvra::audio
