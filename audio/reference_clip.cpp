/*
 * Turns a WAV file or recorded samples into a measured ReferenceClip, or into the reason it was
 * refused. Both ways meet in parse_reference_wav: read_reference_clip loads the file's bytes,
 * clip_from_recording builds an image in memory. The parser walks the chunks first and measures
 * the samples only once format and data are both known. The bytes then move into the clip, which
 * refers to its samples by offset.
 */
#include "audio/reference_clip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/file_descriptor.h"

namespace kelvra::audio {
namespace {

// 12 bytes of RIFF header, 8 + 16 for the fmt chunk and 8 for the data chunk's header: 44 before
// the first sample.
constexpr std::uint64_t wav_header_bytes = 44;
constexpr std::uint64_t chunk_header_bytes = 8;
constexpr std::uint64_t riff_header_bytes = 12;
constexpr std::uint64_t fmt_body_bytes = 16;
constexpr std::uint32_t lowest_rate_hz = 8'000;
constexpr std::uint32_t highest_rate_hz = 192'000;
// The largest recording whose image stays under the byte limit.
constexpr std::uint64_t most_recorded_samples = (reference_clip_byte_limit - wav_header_bytes) / 2;

// Little-endian, without a bounds check: the caller must have made sure that offset + 1 is inside.
// Bytes 0x80 0x3E read as 0x3E80, 16,000.
std::uint16_t u16_at(std::span<const std::uint8_t> bytes, std::uint64_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t u32_at(std::span<const std::uint8_t> bytes, std::uint64_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

bool id_at(std::span<const std::uint8_t> bytes, std::uint64_t offset, const char (&id)[5]) {
  return std::memcmp(bytes.data() + offset, id, 4) == 0;
}

struct Span64 {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// The fmt chunk's body (at least 16 bytes): only 16-bit mono PCM at a rate
// the voice flow can use, with the block align and byte rate that implies.
std::optional<ReferenceClipError> check_format(std::span<const std::uint8_t> body) {
  const std::uint16_t format_tag = u16_at(body, 0);
  const std::uint16_t channels = u16_at(body, 2);
  const std::uint32_t rate_hz = u32_at(body, 4);
  const std::uint32_t byte_rate = u32_at(body, 8);
  const std::uint16_t block_align = u16_at(body, 12);
  const std::uint16_t bits_per_sample = u16_at(body, 14);
  // Other formats are told apart from damage: a stereo file is UnsupportedFormat, while a mono one
  // whose fields contradict each other is InvalidWav.
  if (format_tag != 1 || channels != 1 || bits_per_sample != 16) return ReferenceClipError::UnsupportedFormat;
  if (block_align != 2) return ReferenceClipError::InvalidWav;
  if (rate_hz < lowest_rate_hz || rate_hz > highest_rate_hz) return ReferenceClipError::InvalidWav;
  if (byte_rate != static_cast<std::uint64_t>(rate_hz) * 2) return ReferenceClipError::InvalidWav;
  return std::nullopt;
}

void put_u16(std::vector<std::uint8_t>& image, std::uint16_t value) {
  image.push_back(static_cast<std::uint8_t>(value));
  image.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(std::vector<std::uint8_t>& image, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) image.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_id(std::vector<std::uint8_t>& image, const char (&id)[5]) { image.insert(image.end(), id, id + 4); }


}  // namespace

Result<ReferenceClip, ReferenceClipError> parse_reference_wav(std::vector<std::uint8_t> bytes) {
  const std::span<const std::uint8_t> image(bytes);
  const std::uint64_t length = image.size();
  if (length >= reference_clip_byte_limit) return fail(ReferenceClipError::TooLarge);
  // The length is tested first so that the reads after it stay inside the image. The RIFF size
  // leaves out the first 8 bytes: a 48-byte image must state 40. Added in 64 bits, a size near
  // 2^32 cannot wrap round to a match.
  if (length < wav_header_bytes || !id_at(image, 0, "RIFF") || !id_at(image, 8, "WAVE") ||
      static_cast<std::uint64_t>(u32_at(image, 4)) + 8 != length) {
    return fail(ReferenceClipError::InvalidWav);
  }

  std::optional<std::uint32_t> rate_hz;
  std::optional<Span64> data;
  std::uint64_t offset = riff_header_bytes;
  while (offset < length) {
    // Keeps the subtraction below from wrapping: with 8 bytes or more left, body is at most
    // length.
    if (length - offset < chunk_header_bytes) return fail(ReferenceClipError::InvalidWav);
    const std::uint64_t body = offset + chunk_header_bytes;
    const std::uint64_t size = u32_at(image, offset + 4);
    if (size > length - body) return fail(ReferenceClipError::InvalidWav);
    if (id_at(image, offset, "fmt ")) {
      // A second fmt chunk is refused, as is a second data chunk. Their order is free, since both
      // are asked for only after the walk.
      if (rate_hz || size < fmt_body_bytes) return fail(ReferenceClipError::InvalidWav);
      if (auto refused = check_format(image.subspan(body, size))) return fail(*refused);
      rate_hz = u32_at(image, body + 4);
    } else if (id_at(image, offset, "data")) {
      if (data || size == 0 || size % 2 != 0) return fail(ReferenceClipError::InvalidWav);
      data = Span64{body, size};
    }
    // Chunks are word aligned: an odd body is followed by one pad byte.
    const std::uint64_t next = body + size + size % 2;
    // An odd chunk that ends the file without its pad byte gives next = length + 1.
    if (next > length) return fail(ReferenceClipError::InvalidWav);
    offset = next;
  }
  if (!rate_hz || !data) return fail(ReferenceClipError::InvalidWav);

  std::uint32_t peak = 0;
  double sum_of_squares = 0.0;
  std::uint64_t clipped = 0;
  const std::uint64_t sample_count = data->size / 2;
  for (std::uint64_t i = 0; i < sample_count; ++i) {
    const auto sample = static_cast<std::int16_t>(u16_at(image, data->offset + 2 * i));
    // The magnitude of -32768 is 32768, which a signed 16-bit value cannot hold.
    const auto magnitude = static_cast<std::uint32_t>(std::abs(static_cast<std::int32_t>(sample)));
    peak = std::max(peak, magnitude);
    sum_of_squares += static_cast<double>(sample) * sample;
    if (sample == 32767 || sample == -32768) ++clipped;
  }
  if (peak == 0) return fail(ReferenceClipError::Silent);

  ReferenceClip clip;
  clip.data_offset = data->offset;
  clip.sample_count = sample_count;
  // 1,000 samples at 48,000 Hz give 20 ms.
  clip.duration_ms = sample_count * 1000 / *rate_hz;
  clip.clipped_samples = clipped;
  clip.sample_rate = *rate_hz;
  clip.peak = static_cast<float>(peak) / 32768.0f;
  // The data chunk holds at least one sample, as size 0 was refused, so the mean never divides by
  // zero.
  clip.rms = static_cast<float>(std::sqrt(sum_of_squares / static_cast<double>(sample_count)) / 32768.0);
  clip.bytes = std::move(bytes);
  return clip;
}

Result<ReferenceClip, ReferenceClipError> clip_from_recording(std::uint32_t sample_rate,
                                                              std::span<const std::int16_t> samples) {
  if (samples.size() > most_recorded_samples) return fail(ReferenceClipError::TooLarge);
  // From 2^31 on, the doubled byte rate below would wrap in 32 bits; the narrower limits are left
  // to the parser.
  if (sample_rate >= (1u << 31)) return fail(ReferenceClipError::InvalidWav);
  const auto data_bytes = static_cast<std::uint32_t>(2 * samples.size());
  std::vector<std::uint8_t> image;
  image.reserve(wav_header_bytes + data_bytes);
  put_id(image, "RIFF");
  // The 44 header bytes less the 8 that the RIFF size leaves out: two samples give 36 + 4 = 40.
  put_u32(image, 36 + data_bytes);
  put_id(image, "WAVE");
  put_id(image, "fmt ");
  put_u32(image, 16);
  put_u16(image, 1);  // PCM
  put_u16(image, 1);  // channels
  put_u32(image, sample_rate);
  put_u32(image, sample_rate * 2);  // byte rate
  put_u16(image, 2);                // block align
  put_u16(image, 16);               // bits per sample
  put_id(image, "data");
  put_u32(image, data_bytes);
  for (std::int16_t sample : samples) put_u16(image, static_cast<std::uint16_t>(sample));
  // No samples at all give a data chunk of size 0, refused here as InvalidWav.
  return parse_reference_wav(std::move(image));
}

Result<ReferenceClip, ReferenceClipError> read_reference_clip(const std::filesystem::path& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return fail(ReferenceClipError::Io);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return fail(ReferenceClipError::Io);
  if (static_cast<std::uint64_t>(status.st_size) >= reference_clip_byte_limit) {
    return fail(ReferenceClipError::TooLarge);
  }

  // A file that grows after the size check is read up to the limit and then
  // refused by the parser.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t filled = 0;
  // The one spare byte lets the end of the file show without growing the buffer: a 100-byte file
  // fills 100 of 101, then read returns 0. It also gives the doubling something to start from when
  // the reported size is 0.
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() >= reference_clip_byte_limit) break;
      bytes.resize(std::min<std::size_t>(bytes.size() * 2, reference_clip_byte_limit));
    }
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(ReferenceClipError::Io);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // Cut to what was read, as the parser compares the RIFF size with the exact length.
  bytes.resize(filled);
  return parse_reference_wav(std::move(bytes));
}

}  // namespace kelvra::audio
