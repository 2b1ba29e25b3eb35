/*
 * Parses any bytes as a wave format and checks what must hold for those accepted: the size adds
 * up, the bytes parse back to an equal format, and moving to 48 kHz keeps the word count.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/check.h"
#include "platform/wave_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto format = kelvra::platform::WaveFormat::from_bytes(std::span<const std::uint8_t>(data, size));
  if (!format) return 0;
  const auto bytes = format->bytes();
  KELVRA_CHECK(bytes.size() == kelvra::platform::WaveFormat::header_bytes + format->extension_bytes(), "size");
  KELVRA_CHECK(kelvra::platform::WaveFormat::from_bytes(bytes).value() == *format, "round trip");
  const auto moved = format->at_48k();
  KELVRA_CHECK(moved.rate_hz() == 48000 && moved.word_count() == format->word_count(), "at 48k");
  return 0;
}
