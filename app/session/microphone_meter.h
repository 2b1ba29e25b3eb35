#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kelvra::app::session {

// The running microphone level of the meeting page.
struct MicrophoneMeter {
  std::chrono::steady_clock::time_point window_start;
  double sum_squares = 0;
  std::uint64_t samples = 0;
  float level = 0;  // 0 to 1 in tenths, the last computed
};

inline MicrophoneMeter new_microphone_meter(std::chrono::steady_clock::time_point now) { return {now, 0, 0, 0}; }

// Adds `samples` to the meter; once 320 ms have passed since its window
// began it computes the level (-60 dBFS is 0, 0 dBFS is 1, in tenths: the
// meter's visible steps), starts the next window where this one ended (at
// `now` after a gap of two windows or more) and returns "等待麦克风输入" for
// silence, else "麦克风输入 <dB> dBFS". Nothing before that.
std::optional<std::string> mic_level_text(MicrophoneMeter& meter, std::span<const float> samples,
                                          std::chrono::steady_clock::time_point now);

}  // namespace kelvra::app::session
