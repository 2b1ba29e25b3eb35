#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelvra::audio {

// Float samples to 16-bit: clamped to -1.0..1.0, times 32,767, truncated
// toward zero. -32,768 is never produced; NaN gives 0.
std::vector<std::int16_t> pcm16_from_float(std::span<const float> samples);

// The average of each frame's channels (a final partial frame is divided by
// the full channel count too), ceil(n / channels) samples. With 0 or 1
// channel, a copy of the input.
std::vector<float> mono_from_interleaved(std::span<const float> samples, std::uint16_t channels);

}  // namespace kelvra::audio
