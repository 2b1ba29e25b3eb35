#include "audio/monitor_mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra::audio {
namespace {

constexpr float silence_floor = 1e-7f;
constexpr float knee_share = 0.8f;   // of the headroom, passed unchanged
constexpr float width_share = 0.2f;  // of the headroom, into which the rest is bent

// Still audible, no reset since `word`, and the queue's audio is of the
// current Speak generation.
bool still_current(const SpeakMonitor& monitor, std::uint64_t word, std::uint64_t fed_generation) {
  const std::uint64_t now = monitor.generation();
  return now == word && monitor.audible(now) && monitor.speak_generation() == fed_generation;
}

// The value to add to every channel of `frame` for a monitor sample `sample`
// (already scaled by the gain), or 0 to leave the frame alone.
// `channels` is a constant at each call site, so the channel loops unroll.
[[gnu::always_inline]] inline float limited_addition(const float* frame, std::size_t channels,
                                                     float sample) {
  float headroom = std::numeric_limits<float>::infinity();
  for (std::size_t channel = 0; channel < channels; ++channel) {
    const float value = frame[channel];
    if (!std::isfinite(value)) return 0.0f;
    headroom = std::min(headroom, sample > 0.0f ? 1.0f - value : 1.0f + value);
  }
  headroom = std::max(0.0f, headroom);
  if (headroom == 0.0f) return 0.0f;
  const float knee = knee_share * headroom;
  const float width = width_share * headroom;
  const float magnitude = std::fabs(sample);
  if (magnitude <= knee) return sample;
  return std::copysign(knee + width * std::tanh((magnitude - knee) / width), sample);
}

[[gnu::always_inline]] inline void mix_piece(MonitorMixer& mixer, float* frames, std::size_t count,
                                             std::size_t channels, float target) {
  for (std::size_t i = 0; i < count; ++i) {
    // The gain moves every frame, also through silence, so the ramp keeps its pace.
    mixer.gain += std::clamp(target - mixer.gain, -mixer.gain_step, mixer.gain_step);
    float sample = mixer.scratch[i];
    if (!std::isfinite(sample) || std::fabs(sample) < silence_floor || mixer.gain == 0.0f) continue;
    sample *= mixer.gain;
    if (!std::isfinite(sample)) continue;
    float* frame = frames + i * channels;
    const float addition = limited_addition(frame, channels, sample);
    if (addition == 0.0f) continue;
    for (std::size_t channel = 0; channel < channels; ++channel) frame[channel] += addition;
  }
}

void mix_piece_for_layout(MonitorMixer& mixer, float* frames, std::size_t count, float target) {
  switch (mixer.channels) {
#define KELVRA_MIX_LAYOUT(n) \
  case n:                    \
    return mix_piece(mixer, frames, count, n, target);
    KELVRA_MIX_LAYOUT(1) KELVRA_MIX_LAYOUT(2) KELVRA_MIX_LAYOUT(3) KELVRA_MIX_LAYOUT(4)
    KELVRA_MIX_LAYOUT(5) KELVRA_MIX_LAYOUT(6) KELVRA_MIX_LAYOUT(7) KELVRA_MIX_LAYOUT(8)
    KELVRA_MIX_LAYOUT(9) KELVRA_MIX_LAYOUT(10) KELVRA_MIX_LAYOUT(11) KELVRA_MIX_LAYOUT(12)
    KELVRA_MIX_LAYOUT(13) KELVRA_MIX_LAYOUT(14) KELVRA_MIX_LAYOUT(15) KELVRA_MIX_LAYOUT(16)
    KELVRA_MIX_LAYOUT(24) KELVRA_MIX_LAYOUT(32) KELVRA_MIX_LAYOUT(64)
#undef KELVRA_MIX_LAYOUT
    default:
      return mix_piece(mixer, frames, count, mixer.channels, target);
  }
}

}  // namespace

MonitorMixer new_monitor_mixer(std::shared_ptr<SpeakMonitor> monitor, std::uint32_t rate_hz,
                               std::uint16_t channels) {
  MonitorMixer mixer;
  mixer.monitor = std::move(monitor);
  mixer.channels = std::max<std::uint16_t>(channels, 1);
  const float rate = static_cast<float>(std::max<std::uint32_t>(rate_hz, 1));
  mixer.gain_step = 1.0f / std::max(rate * 0.01f, 1.0f);
  return mixer;
}

void mix_speak_monitor(MonitorMixer& mixer, std::span<float> block) {
  SpeakMonitor& monitor = *mixer.monitor;
  const std::uint64_t word = monitor.generation();
  const std::uint64_t fed_generation = monitor.last_fed_generation();
  if (!monitor.audible(word)) {
    if (mixer.active) {
      mixer.gain = 0.0f;
      mixer.active = false;
      mixer.seen_word = word;
    }
    return;
  }
  if (!mixer.active || mixer.seen_word != word) {
    mixer.gain = 0.0f;
    mixer.active = true;
    mixer.seen_word = word;
  }
  const std::size_t frames = block.size() / mixer.channels;
  if (!still_current(monitor, word, fed_generation) || frames == 0) return;

  const float level = static_cast<float>(monitor.volume_percent()) / 100.0f;
  const float target = level * level;
  for (std::size_t done = 0; done < frames;) {
    const std::size_t count = std::min(frames - done, monitor_block_frames);
    monitor.queue().read_playback(std::span<float>(mixer.scratch.data(), count), 1);
    // A reset or a new Speak generation while reading: these samples are stale.
    if (!still_current(monitor, word, fed_generation)) return;
    mix_piece_for_layout(mixer, block.data() + done * mixer.channels, count, target);
    done += count;
  }
}

}  // namespace kelvra::audio

