#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "audio-routing/audio_routing.h"
#include "audio-routing/windows_audio_routes.h"
#include "base/result.h"

namespace kelvra::audio_routing {

inline constexpr std::string_view cable_busy_text =
    "Cable is busy or capture is unavailable. Stop meeting audio and disable Windows 'Listen to this device', "
    "then retry";
inline constexpr std::string_view cable_signal_failed_text =
    "Cable signal/isolation test failed. Check both cables, sample rates and Windows 'Listen to this device'";
inline constexpr std::string_view hifi_rates_differ_text =
    "Hi-Fi Cable input/output sample rates must match; use stereo 48 kHz";

// The level of one capture endpoint, fed from its "kelvra-capture" thread
// and read by the test thread. Thread-safe.
class SignalMeter {
 public:
  void add(std::span<const float> samples);
  void reset();
  std::uint64_t samples() const;
  // RMS; an empty meter reads 0.
  double level() const;

 private:
  mutable std::mutex mutex_;
  double sum_of_squares_ = 0.0;
  std::uint64_t samples_ = 0;
};

// One second of a 440 Hz sine at amplitude 0.2, mono, at `rate_hz`.
std::vector<float> make_test_tone(std::uint32_t rate_hz);

// Plays the tone into each cable's render end in turn (speak, then listen)
// while both capture ends are measured: before each tone both must deliver
// samples and be quiet, during it the cable under test must carry it and
// the other must stay silent. Fails with the routes', listing's or open's
// text, the Hi-Fi rates text (before opening anything), the busy text or
// the signal text. Blocks for about 5 s; everything it opened is closed
// when it returns.
Status run_cable_signal_check(const AudioRouting& routing, const WindowsAudioRoutes& routes);

}  // namespace kelvra::audio_routing
