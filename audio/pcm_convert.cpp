#include "audio/pcm_convert.h"

#include <algorithm>
#include <cmath>

namespace kelvra::audio {

std::vector<std::int16_t> pcm16_from_float(std::span<const float> samples) {
  std::vector<std::int16_t> result(samples.size());
  std::transform(samples.begin(), samples.end(), result.begin(), [](float sample) {
    if (std::isnan(sample)) return std::int16_t{0};
    return static_cast<std::int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
  });
  return result;
}

std::vector<float> mono_from_interleaved(std::span<const float> samples, std::uint16_t channels) {
  if (channels <= 1) return std::vector<float>(samples.begin(), samples.end());
  const std::size_t frames = (samples.size() + channels - 1) / channels;
  std::vector<float> mono(frames);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const std::size_t first = frame * channels;
    const std::size_t last = std::min(first + channels, samples.size());
    float sum = 0.0f;
    for (std::size_t i = first; i < last; ++i) sum += samples[i];
    mono[frame] = sum / static_cast<float>(channels);
  }
  return mono;
}

}  // namespace kelvra::audio
