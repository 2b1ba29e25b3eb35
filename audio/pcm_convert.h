#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace kelvra::audio {

// One float sample to 16-bit: clamped to -1.0..1.0, times 32,767, clamped to
// the 16-bit range and truncated toward zero, all in 32-bit float. -32,768 is
// never produced; NaN gives 0.
inline std::int16_t pcm16_from_float_sample(float sample) {
  if (std::isnan(sample)) return 0;
  float value = sample < -1.0f ? -1.0f : (sample > 1.0f ? 1.0f : sample);
  value *= 32767.0f;
  value = value < -32768.0f ? -32768.0f : (value > 32767.0f ? 32767.0f : value);
  return static_cast<std::int16_t>(value);
}

// Converts samples.size() samples into `out` (at least as long) by the rule
// above, four at a time with vector instructions when the buffers do not
// overlap; the results are exactly those of the per-sample rule.
void pcm16_from_float_into(std::span<const float> samples, std::span<std::int16_t> out);

std::vector<std::int16_t> pcm16_from_float(std::span<const float> samples);

// The average of each frame's channels (a final partial frame is divided by
// the full channel count too), ceil(n / channels) samples. With 0 or 1
// channel, a copy of the input.
std::vector<float> mono_from_interleaved(std::span<const float> samples, std::uint16_t channels);

}  // namespace kelvra::audio
