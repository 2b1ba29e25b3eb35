#include "app/session/microphone_meter.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace kelvra::app::session {

namespace {

// Four 80 ms blocks, as PulseAudio delivers the microphone.
constexpr std::chrono::milliseconds meter_window{320};
// The meter's tallest bar grows 10 px over the whole range: a tenth is the
// smallest change a user can see, and a smaller one would only make the
// window draw its animation again.
constexpr double level_steps = 10.0;

}  // namespace

std::optional<std::string> mic_level_text(MicrophoneMeter& meter, std::span<const float> samples,
                                          std::chrono::steady_clock::time_point now) {
  for (float sample : samples) meter.sum_squares += static_cast<double>(sample) * sample;
  meter.samples += samples.size();
  if (now - meter.window_start < meter_window) return std::nullopt;

  const double rms = std::sqrt(meter.sum_squares / static_cast<double>(std::max<std::uint64_t>(meter.samples, 1)));
  const double decibels = 20.0 * std::log10(rms);
  const double level = rms > 0 && std::isfinite(rms) ? std::clamp((decibels + 60.0) / 60.0, 0.0, 1.0) : 0.0;
  meter.level = static_cast<float>(std::round(level * level_steps) / level_steps);
  meter.sum_squares = 0;
  meter.samples = 0;
  // The next window follows on from this one, not from the block that ended
  // it: the meter then moves (and the window draws) at one pace however the
  // server delivers the microphone, every 80 ms or in PipeWire's 43 ms
  // cycles. After a gap it starts afresh.
  const bool in_step = now - meter.window_start < 2 * meter_window;
  meter.window_start = in_step ? meter.window_start + meter_window : now;
  // NaN compares false, so a broken block reads as silence.
  if (!(rms >= 0.0001)) return std::string("等待麦克风输入");
  return fmt::format("麦克风输入 {} dBFS", std::lround(decibels));
}

}  // namespace kelvra::app::session
