#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "audio/speak_monitor.h"
#include "base/channel.h"

namespace kelvra::audio {

// A copy of translated Speak audio on its way to the monitor's feed task,
// stamped with the Speak generation and the monitor word it was offered under.
struct MonitorTapAudio {
  std::vector<std::int16_t> samples;  // mono
  std::uint64_t generation = 0;
  std::uint64_t monitor_word = 0;
  std::uint32_t sample_rate_hz = 0;  // 8,000 to 192,000
};

// The Speak audio of that generation has ended: the feed task plays out the
// tail its resampler still holds.
struct MonitorTapEnd {
  std::uint64_t generation = 0;
  std::uint64_t monitor_word = 0;
};

using MonitorTapMessage = std::variant<MonitorTapAudio, MonitorTapEnd>;

// The monitor plus the sending side of its tap. The playback forwarders offer
// copies through it and never wait: a tap that is full or closed resets the
// monitor instead, so the monitor never holds up the translation.
struct MonitorTap {
  std::shared_ptr<SpeakMonitor> monitor;
  Sender<MonitorTapMessage> sender;
};

struct NewMonitorTap {
  MonitorTap tap;
  Receiver<MonitorTapMessage> receiver;  // for the feed task
};

inline constexpr std::size_t monitor_tap_capacity = 8;

NewMonitorTap new_monitor_tap(std::shared_ptr<SpeakMonitor> monitor);

// Offers a copy of `samples` when the monitor is audible, the rate lies in
// 8,000..192,000 Hz, there is at least one sample and `generation` is the
// current Speak generation; otherwise does nothing.
void tap_monitor_audio(MonitorTap& tap, std::uint64_t generation, std::uint32_t sample_rate_hz,
                       std::span<const std::int16_t> samples);
// Offers the end of `generation` under the same conditions, without the rate
// and sample checks.
void tap_monitor_end(MonitorTap& tap, std::uint64_t generation);

}  // namespace kelvra::audio
