/*
 * Keeps an audio format record as raw little-endian bytes inside zeroed 8-byte words and reads or
 * writes its fields by byte offset. Both factories size the record first and then fill it, so the
 * fill bytes stay zero and equal records compare equal.
 */
#include "platform/wave_format.h"

#include <cstring>

namespace kelvra::platform {

// Rounds up to whole words: 18 bytes give (18 + 7) / 8 = 3 words, with 6 bytes of fill.
WaveFormat::WaveFormat(std::size_t byte_count) : words_((byte_count + 7) / 8, 0) {}

Result<WaveFormat> WaveFormat::from_bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < header_bytes) return fail(ErrorKind::Protocol, "Audio format was empty");
  // The extension length can be read only after the header check, as it sits in the last two
  // header bytes.
  const std::size_t extension = static_cast<std::size_t>(bytes[16]) | static_cast<std::size_t>(bytes[17]) << 8;
  if (bytes.size() < header_bytes + extension) return fail(ErrorKind::Protocol, "Audio format was empty");
  WaveFormat format(header_bytes + extension);
  // Copies just the announced length, so surplus input cannot affect comparisons.
  std::memcpy(format.data(), bytes.data(), header_bytes + extension);
  return format;
}

WaveFormat WaveFormat::plain(std::uint16_t format_tag, std::uint16_t channels, std::uint32_t rate_hz,
                             std::uint16_t bits_per_sample) {
  WaveFormat format(header_bytes);
  // Stereo at 16 bits gives 2 * (16 / 8) = 4 bytes a block, and at 48,000 Hz a byte rate of
  // 192,000.
  const auto block = static_cast<std::uint16_t>(channels * (bits_per_sample / 8));
  format.write16(0, format_tag);
  format.write16(2, channels);
  format.write32(4, rate_hz);
  format.write32(8, static_cast<std::uint32_t>(block) * rate_hz);
  format.write16(12, block);
  format.write16(14, bits_per_sample);
  format.write16(16, 0);
  return format;
}

WaveFormat WaveFormat::at_48k() const {
  WaveFormat format = *this;
  format.write32(4, 48000);
  // Uses the block size stored in the record, not one worked out from channels and bits.
  format.write32(8, static_cast<std::uint32_t>(block_align()) * 48000);
  return format;
}

std::vector<std::uint8_t> WaveFormat::bytes() const {
  return {data(), data() + header_bytes + extension_bytes()};
}

std::uint16_t WaveFormat::read16(std::size_t offset) const {
  return static_cast<std::uint16_t>(data()[offset] | data()[offset + 1] << 8);
}

std::uint32_t WaveFormat::read32(std::size_t offset) const {
  return static_cast<std::uint32_t>(read16(offset)) | static_cast<std::uint32_t>(read16(offset + 2)) << 16;
}

void WaveFormat::write16(std::size_t offset, std::uint16_t value) {
  data()[offset] = static_cast<std::uint8_t>(value);
  data()[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void WaveFormat::write32(std::size_t offset, std::uint32_t value) {
  write16(offset, static_cast<std::uint16_t>(value));
  write16(offset + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace kelvra::platform
