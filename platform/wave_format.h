#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"

namespace kelvra::platform {

inline constexpr std::uint16_t wave_format_pcm = 1;
inline constexpr std::uint16_t wave_format_ieee_float = 3;
inline constexpr std::uint16_t wave_format_alaw = 6;
inline constexpr std::uint16_t wave_format_mulaw = 7;

// An owned copy of a WAVEFORMATEX record (little-endian fields, then
// `extension_bytes` more), kept zero-filled in whole 8-byte words so that
// two copies compare byte for byte, the fill included.
class WaveFormat {
 public:
  static constexpr std::size_t header_bytes = 18;

  // A record of at least the header and the extension its header announces;
  // anything shorter is "Audio format was empty". Extra bytes are ignored.
  static Result<WaveFormat> from_bytes(std::span<const std::uint8_t> bytes);
  // A record without extension; block size and byte rate follow from the rest.
  static WaveFormat plain(std::uint16_t format_tag, std::uint16_t channels, std::uint32_t rate_hz,
                          std::uint16_t bits_per_sample);

  std::uint16_t format_tag() const { return read16(0); }
  std::uint16_t channels() const { return read16(2); }
  std::uint32_t rate_hz() const { return read32(4); }
  std::uint32_t average_bytes_per_second() const { return read32(8); }
  std::uint16_t block_align() const { return read16(12); }
  std::uint16_t bits_per_sample() const { return read16(14); }
  std::uint16_t extension_bytes() const { return read16(16); }

  // The same record at 48 kHz: the rate and the byte rate (block size ×
  // 48,000) change, every other byte stays.
  WaveFormat at_48k() const;
  bool is_stereo_48k() const { return rate_hz() == 48000 && channels() == 2; }

  // The header and extension, without the fill.
  std::vector<std::uint8_t> bytes() const;
  std::size_t word_count() const { return words_.size(); }

  bool operator==(const WaveFormat&) const = default;

 private:
  explicit WaveFormat(std::size_t byte_count);
  std::uint16_t read16(std::size_t offset) const;
  std::uint32_t read32(std::size_t offset) const;
  void write16(std::size_t offset, std::uint16_t value);
  void write32(std::size_t offset, std::uint32_t value);
  std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(words_.data()); }
  const std::uint8_t* data() const { return reinterpret_cast<const std::uint8_t*>(words_.data()); }

  std::vector<std::uint64_t> words_;
};

}  // namespace kelvra::platform
