#include "audio/pcm_convert.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace kelvra::audio {
namespace {

// GCC and clang vector extensions: four lanes in one SSE or NEON register,
// without tying the code to one instruction set.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

bool overlaps(std::span<const float> samples, std::span<std::int16_t> out) {
  const auto* in_begin = reinterpret_cast<const unsigned char*>(samples.data());
  const auto* in_end = in_begin + samples.size_bytes();
  const auto* out_begin = reinterpret_cast<const unsigned char*>(out.data());
  const auto* out_end = out_begin + out.size_bytes();
  return std::less<>()(in_begin, out_end) && std::less<>()(out_begin, in_end);
}

// The per-sample rule, lane by lane: the comparisons select exactly the
// values the scalar clamps would, NaN lanes are zeroed before the
// conversion, and the conversion truncates toward zero as the cast does.
void convert_four(const float* in, std::int16_t* out) {
  Float4 value;
  std::memcpy(&value, in, sizeof value);
  const Int4 is_number = value == value;
  const Float4 low = {-1.0f, -1.0f, -1.0f, -1.0f};
  const Float4 high = {1.0f, 1.0f, 1.0f, 1.0f};
  value = value < low ? low : value;
  value = value > high ? high : value;
  value *= 32767.0f;
  const Float4 floor16 = {-32768.0f, -32768.0f, -32768.0f, -32768.0f};
  const Float4 ceiling16 = {32767.0f, 32767.0f, 32767.0f, 32767.0f};
  value = value < floor16 ? floor16 : value;
  value = value > ceiling16 ? ceiling16 : value;
  const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
  value = is_number ? value : zero;
  const Int4 whole = __builtin_convertvector(value, Int4);
  for (int lane = 0; lane < 4; ++lane) out[lane] = static_cast<std::int16_t>(whole[lane]);
}

}  // namespace

void pcm16_from_float_into(std::span<const float> samples, std::span<std::int16_t> out) {
  const std::size_t count = std::min(samples.size(), out.size());
  std::size_t index = 0;
  if (!overlaps(samples.first(count), out.first(count))) {
    for (; index + 4 <= count; index += 4) convert_four(samples.data() + index, out.data() + index);
  }
  for (; index < count; ++index) out[index] = pcm16_from_float_sample(samples[index]);
}

std::vector<std::int16_t> pcm16_from_float(std::span<const float> samples) {
  std::vector<std::int16_t> result(samples.size());
  pcm16_from_float_into(samples, result);
  return result;
}

std::vector<float> mono_from_interleaved(std::span<const float> samples, std::uint16_t channels) {
  if (channels <= 1) return std::vector<float>(samples.begin(), samples.end());
  const std::size_t frames = (samples.size() + channels - 1) / channels;
  std::vector<float> mono(frames);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const std::size_t first = frame * channels;
    const std::size_t last = std::min(first + channels, samples.size());
    float sum = -0.0f;
    for (std::size_t i = first; i < last; ++i) sum += samples[i];
    mono[frame] = sum / static_cast<float>(channels);
  }
  return mono;
}

}  // namespace kelvra::audio
