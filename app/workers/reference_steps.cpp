/*
 * Turns recording failures and finished-clip checks into one shared set of small codes.
 */
#include "app/workers/reference_steps.h"

namespace kelvra::app::workers {

namespace {

constexpr std::uint32_t lowest_rate_hz = 24'000;
constexpr std::uint64_t shortest_s = 3;
constexpr std::uint64_t longest_s = 60;
// "data:audio/wav;base64," is 22 characters: the URI reaches 10,000,000 once
// the base64 text is longer than this.
constexpr std::uint64_t longest_base64 = 9'999'977;

}  // namespace

// Kinds 5, 6, 7 and 13 give the same codes as reference_clip_check, so renumbering touches both.
std::uint8_t recording_failure_code(std::uint8_t kind) {
  if (kind <= 7) return static_cast<std::uint8_t>(kind + 1);
  if (kind == 8) return 9;
  if (kind == 13) return 14;
  return 10;
}

std::optional<std::uint8_t> reference_clip_check(const audio::ReferenceClip& clip) {
  const std::uint64_t rate = clip.sample_rate;
  const std::uint64_t samples = clip.sample_count;
  if (rate < lowest_rate_hz) return 6;
  if (samples < shortest_s * rate) return 7;
  // Multiplying avoids rounding: at 24,000 Hz, 1,440,001 samples are refused, though dividing
  // would truncate to 60.
  if (samples > longest_s * rate) return 8;
  const std::uint64_t bytes = clip.bytes.size();
  // Base64 pads to whole groups: 7,499,982 bytes make 9,999,976 characters and pass, one byte more
  // makes 9,999,980.
  if (4 * ((bytes + 2) / 3) > longest_base64) return 14;
  return std::nullopt;
}

}  // namespace kelvra::app::workers
