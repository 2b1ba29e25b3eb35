/*
 * Scans the capture program's lines by plain substring search, without parsing JSON, so a key
 * counts wherever it stands but its spacing must match exactly.
 */
#include "app/listen/tap_lines.h"

namespace kelvra::app::listen {

TapLineKind tap_line_kind(std::string_view line) {
  // Tested first, so an error event that also carries this text is reported as NoPermission.
  if (line.find("silent_no_permission") != std::string_view::npos) return TapLineKind::NoPermission;
  if (line.find(R"("event":"error")") != std::string_view::npos) return TapLineKind::Failure;
  return TapLineKind::Plain;
}

std::optional<std::uint32_t> announced_sample_rate(std::string_view line) {
  constexpr std::string_view key = R"("sampleRate":)";
  const std::size_t found = line.find(key);
  if (found == std::string_view::npos) return std::nullopt;
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (std::size_t i = found + key.size(); i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
    value = value * 10 + static_cast<std::uint64_t>(line[i] - '0');
    // Ends a long digit run before the 64-bit value can wrap.
    if (value > UINT32_MAX) return std::nullopt;
  }
  if (digits == 0 || value < min_announced_rate_hz || value > max_announced_rate_hz) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace kelvra::app::listen
