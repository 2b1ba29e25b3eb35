#pragma once

#include <cstdint>

namespace kelvra::audio_host {

// What the sound server delivers and the capture worker takes: float32
// stereo at 48 kHz. Standard output always carries 16-bit mono at this rate.
inline constexpr std::uint32_t capture_rate_hz = 48000;
inline constexpr std::uint16_t capture_channels = 2;

}  // namespace kelvra::audio_host
