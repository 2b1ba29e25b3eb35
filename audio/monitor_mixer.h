#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "audio/speak_monitor.h"

namespace kelvra::audio {

inline constexpr std::size_t monitor_block_frames = 1024;

// The speak monitor's share of one output stream: owned by that stream's
// callback state and touched only by its data callback.
//
// Idle (`active` false, gain 0) until a call finds the monitor audible; armed
// from then on, with the gain gliding toward (volume / 100)² by at most
// `gain_step` per frame, so it fades in over 10 ms of output. Every change of
// the monitor word re-arms it from gain 0.
struct MonitorMixer {
  std::shared_ptr<SpeakMonitor> monitor;
  std::uint16_t channels = 1;
  bool active = false;
  std::uint64_t seen_word = 0;
  float gain = 0.0f;
  float gain_step = 1.0f;
  std::array<float, monitor_block_frames> scratch{};
};

// For the open of an output stream of `rate_hz` and `channels` that mixes the
// monitor.
MonitorMixer new_monitor_mixer(std::shared_ptr<SpeakMonitor> monitor, std::uint32_t rate_hz,
                               std::uint16_t channels);

// Adds the monitor's queued audio on top of `block` (interleaved frames of
// mixer.channels, already filled from the stream's own queue). A soft limiter
// keeps every channel within ±1.0; frames holding a non-finite value are left
// alone. Adds nothing while the monitor is disabled, detached, at volume 0,
// or while its queue holds audio of an older Speak generation. For the output
// callback: never waits, never allocates.
void mix_speak_monitor(MonitorMixer& mixer, std::span<float> block);

}  // namespace kelvra::audio
