#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvra::app::listen {

// What a standard-error line of the capture program reports, matched by
// substring only.
enum class TapLineKind { Plain, NoPermission, Failure };

// NoPermission when the line contains "silent_no_permission", else Failure
// when it contains "\"event\":\"error\"", else Plain.
TapLineKind tap_line_kind(std::string_view line);

// The rate after the first "\"sampleRate\":": the ASCII digits right after
// it as a decimal number. None when there is no digit, the number overflows
// 32 bits or lies outside 8,000..192,000 Hz (a rate the engine's resampler
// cannot take without running out of memory).
std::optional<std::uint32_t> announced_sample_rate(std::string_view line);

inline constexpr std::uint32_t min_announced_rate_hz = 8'000;
inline constexpr std::uint32_t max_announced_rate_hz = 192'000;

}  // namespace kelvra::app::listen
