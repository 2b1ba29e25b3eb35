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
