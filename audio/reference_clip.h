#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "base/result.h"

namespace kelvra::audio {

// A voice reference clip: a RIFF/WAVE image of 16-bit PCM, one channel,
// smaller than 10,000,000 bytes, with what was measured of it. Read-only once
// made; shared between the voice reference state and an audition.
struct ReferenceClip {
  std::vector<std::uint8_t> bytes;  // the whole file image, as uploaded for cloning
  std::uint64_t data_offset = 0;    // of the first sample in `bytes`
  std::uint64_t sample_count = 0;
  std::uint64_t duration_ms = 0;  // sample_count × 1000 / sample_rate, rounded down
  std::uint64_t clipped_samples = 0;  // samples at +32767 or -32768
  std::uint32_t sample_rate = 0;      // 8,000 to 192,000 Hz
  float peak = 0.0f;  // largest |sample| / 32768; -32768 counts as full scale
  float rms = 0.0f;   // sqrt(mean of squares) / 32768
};

// Why a clip was refused. The voice flow shows the code + 1 as its reference
// status, so the values are fixed.
enum class ReferenceClipError : std::uint8_t {
  Io = 0,                 // cannot open, size or read the file
  TooLarge = 1,           // 10,000,000 bytes or more
  InvalidWav = 2,         // not a RIFF/WAVE of the accepted shape
  UnsupportedFormat = 3,  // not PCM, not one channel, or not 16 bits
  Silent = 4,             // every sample is 0
};

// Files and images of this many bytes or more are refused.
inline constexpr std::uint64_t reference_clip_byte_limit = 10'000'000;

// Reads and checks a WAV file. Reads at most the limit, in one piece, and
// never starts reading a file whose size is already over it. Any thread;
// blocks on the file system.
Result<ReferenceClip, ReferenceClipError> read_reference_clip(const std::filesystem::path& path);

// Checks and measures a WAV image; on success the bytes become the clip's.
// All sizes and offsets are taken in 64 bits, so no header value can point a
// read outside `bytes`.
Result<ReferenceClip, ReferenceClipError> parse_reference_wav(std::vector<std::uint8_t> bytes);

// Wraps recorded 16-bit mono samples in a WAV image and checks it like a
// file: more than 4,999,978 samples are TooLarge, a rate of 2^31 or more (or
// outside 8,000 to 192,000 Hz) InvalidWav, all zeros Silent.
Result<ReferenceClip, ReferenceClipError> clip_from_recording(std::uint32_t sample_rate,
                                                              std::span<const std::int16_t> samples);

}  // namespace kelvra::audio
