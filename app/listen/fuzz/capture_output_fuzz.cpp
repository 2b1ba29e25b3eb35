// What the capture program writes, taken as a standard-error line and as PCM
// split at any point: never crashes, a rate is only ever a plausible one, and
// the split PCM gives the same samples as the whole, each within -1..1.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "app/listen/pcm_s16le.h"
#include "app/listen/tap_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::app::listen;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  (void)tap_line_kind(line);
  if (auto rate = announced_sample_rate(line)) {
    if (*rate < min_announced_rate_hz || *rate > max_announced_rate_hz) std::abort();
  }

  const std::span<const std::uint8_t> bytes(data, size);
  PcmCarry whole_carry;
  const auto whole = pcm_s16le_to_f32(bytes, whole_carry);
  const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
  PcmCarry carry;
  auto parts = pcm_s16le_to_f32(bytes.first(split), carry);
  const auto rest = pcm_s16le_to_f32(bytes.subspan(split), carry);
  parts.insert(parts.end(), rest.begin(), rest.end());
  if (parts != whole || carry != whole_carry || whole.size() != size / 2) std::abort();
  for (float sample : whole) {
    if (!(sample >= -1.0f && sample < 1.0f)) std::abort();
  }
  return 0;
}
