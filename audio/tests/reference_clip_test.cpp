/*
 * Checks the code that turns WAV images, recorded samples and files on disk into a reference clip,
 * and the error each refused input gives. Small builders write chunks byte by byte and join them
 * into a RIFF image; others then damage a finished image at a known offset, so that a case is
 * wrong in one chosen place. The parser tests take these images from memory, the recording test
 * compares a wrapped recording with the same builder's output, and the file tests write images
 * into a temporary folder made for each test.
 */
#include "audio/reference_clip.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "audio/tests/sine_fit.h"

namespace kelvra::audio {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF stores its numbers: 24,000 (0x5dc0) goes out as c0 5d. Shifting instead
// of copying memory keeps this independent of the host's byte order.
void put16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One RIFF chunk before it is laid out. The size field is not kept here: wav() takes it from the
// body, so a case that needs a lying size patches the finished image instead.
struct Chunk {
  Chunk(std::string id, Bytes body, bool pad = true) : id(std::move(id)), body(std::move(body)), pad(pad) {}
  std::string id;
  Bytes body;
  // False leaves that byte out, for the case of an odd last chunk that ends the image one byte
  // early.
  bool pad;  // the alignment byte after an odd body
};

// The byte rate is rate × block align unless given.
Chunk fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t block_align, std::uint16_t bits,
          std::optional<std::uint32_t> byte_rate = std::nullopt) {
  Bytes body;
  put16(body, tag);
  put16(body, channels);
  put32(body, rate);
  // For 24,000 Hz with a block align of 2 this is 48,000. The "block align 4" case passes 48,000
  // itself, so that the byte rate still suits 16-bit mono and only the block align is off.
  put32(body, byte_rate.value_or(rate * block_align));
  put16(body, block_align);
  put16(body, bits);
  return {"fmt ", body};
}

// 16-bit mono PCM, the accepted shape.
Chunk pcm16(std::uint32_t rate = 24'000) { return fmt(1, 1, rate, 2, 16); }

Chunk data(const std::vector<std::int16_t>& samples) {
  Bytes body;
  // The cast keeps the bit pattern of negative samples: -200 becomes 0xff38 and is stored as 38
  // ff.
  for (std::int16_t sample : samples) put16(body, static_cast<std::uint16_t>(sample));
  return {"data", body};
}

// The filler is not zero because a clip of nothing but zero samples is refused as Silent, which
// would hide the result a size case is after.
Chunk data_of_size(std::size_t bytes) { return {"data", Bytes(bytes, 0x11)}; }

std::vector<std::int16_t> sine16(std::uint32_t rate, std::size_t count) {
  std::vector<std::int16_t> samples;
  // The sine swings between about -0.5 and 0.5, so the samples stay near 16,383 at most and none
  // counts as clipped.
  for (float sample : testing::sine(440, rate, count)) samples.push_back(static_cast<std::int16_t>(sample * 32767));
  return samples;
}

// The RIFF size covers the form type and the chunks but not the eight bytes before them. With
// `pcm16()` and 960 bytes of data that is 4 + 24 + 8 + 960 = 996, in an image of 1,004 bytes.
// `riff_size` replaces the number without changing the bytes that follow.
Bytes wav(const std::vector<Chunk>& chunks, std::optional<std::uint32_t> riff_size = std::nullopt,
          std::size_t trailing = 0, const char* form = "WAVE") {
  Bytes body(form, form + 4);
  for (const Chunk& chunk : chunks) {
    body.insert(body.end(), chunk.id.begin(), chunk.id.end());
    put32(body, static_cast<std::uint32_t>(chunk.body.size()));
    body.insert(body.end(), chunk.body.begin(), chunk.body.end());
    // The pad byte is not part of the size written above: a body of 3 bytes is announced as 3 and
    // takes 4.
    if (chunk.body.size() % 2 != 0 && chunk.pad) body.push_back(0);
  }
  Bytes out = {'R', 'I', 'F', 'F'};
  put32(out, riff_size.value_or(static_cast<std::uint32_t>(body.size())));
  out.insert(out.end(), body.begin(), body.end());
  // Added after the size was written, so these bytes lie outside what the RIFF header announces.
  out.resize(out.size() + trailing, 0);
  return out;
}

// A valid clip of exactly `total` bytes (even, at least 46).
Bytes wav_of_length(std::size_t total) { return wav({pcm16(), data_of_size(total - 44)}); }

// Overwrites a field in a copy of the image. The offsets used below are 0 for the RIFF tag, 4 for
// the RIFF size, 16 for the size of the first chunk (12 + 4) and 40 for the size of a data chunk
// that follows a 16-byte fmt (12 + 24 + 4). The image must reach four bytes past `offset`; nothing
// checks that.
Bytes with_u32_at(Bytes bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

// `extra` appended, and counted in the RIFF size.
Bytes with_tail(Bytes bytes, const Bytes& extra) {
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  // Counting the tail keeps the header consistent, so that a refusal comes from the tail itself
  // and not from a wrong RIFF size.
  const auto riff_size = static_cast<std::uint32_t>(bytes.size() - 8);
  return with_u32_at(std::move(bytes), 4, riff_size);
}

// Growing fills with zeros, so a fmt body of 18 bytes gets a zero field at its end; cutting to 14
// bytes removes the bits per sample.
Bytes resized(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// Two kinds of refusal are kept apart. A fmt chunk that consistently describes another format,
// such as stereo with a block align of 4, is UnsupportedFormat; one that contradicts itself, has a
// rate outside 8,000 to 192,000 Hz or sits in a broken chunk layout is InvalidWav.
TEST(ParseReferenceWav, RefusesWhatIsNotSixteenBitMonoPcm) {
  const Chunk sound = data(sine16(24'000, 480));
  const std::optional<ReferenceClipError> accepted;
  struct Case {
    const char* name;
    Bytes bytes;
    // Empty means the image must parse. In the cases near 2^32 the sums show the danger: a data
    // body at offset 44 with size 2^32 - 2 would end at 42 in 32 bits, which looks like a place
    // inside the image.
    std::optional<ReferenceClipError> error;
  } cases[] = {
      {"24 kHz mono sine", wav({pcm16(), sound}), accepted},
      {"8,000 Hz", wav({pcm16(8'000), sound}), accepted},
      {"192,000 Hz", wav({pcm16(192'000), sound}), accepted},
      {"LIST chunk before fmt", wav({{"LIST", Bytes(26, 'x')}, pcm16(), sound}), accepted},
      {"odd chunk with its pad byte", wav({pcm16(), {"note", Bytes(3, 'x')}, sound}), accepted},
      {"fmt body of 18 bytes", wav({{"fmt ", resized(pcm16().body, 18)}, sound}), accepted},
      {"stereo", wav({fmt(1, 2, 24'000, 4, 16), sound}), ReferenceClipError::UnsupportedFormat},
      {"8-bit", wav({fmt(1, 1, 24'000, 1, 8), sound}), ReferenceClipError::UnsupportedFormat},
      {"24-bit", wav({fmt(1, 1, 24'000, 3, 24), sound}), ReferenceClipError::UnsupportedFormat},
      {"float samples", wav({fmt(3, 1, 24'000, 4, 32), sound}),
       ReferenceClipError::UnsupportedFormat},
      {"extensible tag", wav({fmt(0xfffe, 1, 24'000, 2, 16), sound}), ReferenceClipError::UnsupportedFormat},
      {"7,999 Hz", wav({pcm16(7'999), sound}), ReferenceClipError::InvalidWav},
      {"192,001 Hz", wav({pcm16(192'001), sound}), ReferenceClipError::InvalidWav},
      {"wrong byte rate", wav({fmt(1, 1, 24'000, 2, 16, 24'000), sound}), ReferenceClipError::InvalidWav},
      {"block align 4", wav({fmt(1, 1, 24'000, 4, 16, 48'000), sound}), ReferenceClipError::InvalidWav},
      {"fmt body of 14 bytes", wav({{"fmt ", resized(pcm16().body, 14)}, sound}),
       ReferenceClipError::InvalidWav},
      {"second fmt", wav({pcm16(), pcm16(), sound}), ReferenceClipError::InvalidWav},
      {"second data", wav({pcm16(), sound, sound}), ReferenceClipError::InvalidWav},
      {"data of 0 bytes", wav({pcm16(), data_of_size(0), {"LIST", Bytes(8, 'x')}}), ReferenceClipError::InvalidWav},
      {"data of an odd size", wav({pcm16(), data_of_size(5)}), ReferenceClipError::InvalidWav},
      {"no fmt", wav({{"LIST", Bytes(16, 'x')}, sound}), ReferenceClipError::InvalidWav},
      {"no data", wav({pcm16(), {"LIST", Bytes(16, 'x')}}), ReferenceClipError::InvalidWav},
      {"odd last chunk without its pad byte", wav({pcm16(), sound, {"note", Bytes(3, 'x'), false}}),
       ReferenceClipError::InvalidWav},
      {"RIFF size one too small", wav({pcm16(), sound}, 4 + 24 + 8 + 960 - 1),
       ReferenceClipError::InvalidWav},
      {"trailing bytes", wav({pcm16(), sound}, std::nullopt, 2), ReferenceClipError::InvalidWav},
      {"half a chunk header at the end", with_tail(wav({pcm16(), sound}), {'L', 'I', 'S', 'T'}),
       ReferenceClipError::InvalidWav},
      {"not RIFF", with_u32_at(wav({pcm16(), sound}), 0, 0), ReferenceClipError::InvalidWav},
      {"not WAVE", wav({pcm16(), sound}, std::nullopt, 0, "AVI "), ReferenceClipError::InvalidWav},
      {"43 bytes", Bytes(43, 0), ReferenceClipError::InvalidWav},
      {"all-zero samples", wav({pcm16(), data(std::vector<std::int16_t>(480, 0))}), ReferenceClipError::Silent},
      // Sizes near 2^32 would wrap 32-bit offset arithmetic back inside the
      // image; they have to read as chunks running past its end.
      {"chunk size 2^32 - 16", with_u32_at(wav({{"LIST", Bytes(16, 'x')}, pcm16(), sound}), 16, 0xfffffff0u),
       ReferenceClipError::InvalidWav},
      {"data size 2^32 - 2", with_u32_at(wav({pcm16(), sound}), 40, 0xfffffffeu), ReferenceClipError::InvalidWav},
      {"RIFF size 2^32 - 8", with_u32_at(wav({pcm16(), sound}), 4, 0xfffffff8u), ReferenceClipError::InvalidWav},
      {"9,999,998 bytes", wav_of_length(9'999'998), accepted},
      // Parsed rather than refused for its size, but chunks only come in even sizes.
      {"9,999,999 bytes", with_tail(wav_of_length(9'999'998), {0}), ReferenceClipError::InvalidWav},
      {"10,000,000 bytes", wav_of_length(10'000'000), ReferenceClipError::TooLarge},
  };
  for (Case& c : cases) {
    // The image is moved out of the case, which is why the loop takes its cases by non-const
    // reference; the largest ones are close to 10 MB.
    auto parsed = parse_reference_wav(std::move(c.bytes));
    if (c.error) {
      // An assertion, not an expectation, because the next line reads the error, which a
      // successful result does not have. It ends the whole test, so later cases do not run.
      ASSERT_FALSE(parsed.ok()) << c.name;
      EXPECT_EQ(parsed.error(), *c.error) << c.name;
    } else {
      // The message is only evaluated when the expectation fails, so `error()` is not called on a
      // parsed clip.
      EXPECT_TRUE(parsed.ok()) << c.name << ": error " << static_cast<int>(parsed.error());
    }
  }
}

TEST(ParseReferenceWav, MeasuresTheClip) {
  const std::vector<std::int16_t> sine = sine16(16'000, 24'000);
  // The LIST chunk has an odd body, so it takes 8 + 3 + 1 = 12 bytes and the data offset below
  // also proves that the pad byte was skipped: 12 + 12 + 24 + 8 = 56.
  auto clip = parse_reference_wav(wav({{"LIST", Bytes(3, 'x')}, pcm16(16'000), data(sine)}));
  ASSERT_TRUE(clip.ok());
  EXPECT_EQ(clip->data_offset, 12u + 12 + 24 + 8);
  EXPECT_EQ(clip->sample_count, 24'000u);
  // 24,000 samples at 16,000 Hz.
  EXPECT_EQ(clip->duration_ms, 1'500u);
  EXPECT_EQ(clip->sample_rate, 16'000u);
  EXPECT_EQ(clip->clipped_samples, 0u);
  EXPECT_NEAR(clip->peak, 0.5f, 0.001f);
  // The clip holds 660 whole periods of 440 Hz in its 1.5 s, so the RMS is that of an ideal sine,
  // about 0.354.
  EXPECT_NEAR(clip->rms, 0.5f / std::sqrt(2.0f), 0.001f);
  EXPECT_EQ(clip->bytes.size(), 12u + 12 + 24 + 8 + 48'000);

  // Both ends of the 16-bit range count as clipped. The peak comes from -32768, which maps to
  // exactly 1.0, and four samples last a sixth of a millisecond, which is cut to 0.
  auto full_scale = parse_reference_wav(wav({pcm16(), data({-32768, 0, 32767, 5})}));
  ASSERT_TRUE(full_scale.ok());
  EXPECT_FLOAT_EQ(full_scale->peak, 1.0f);
  EXPECT_EQ(full_scale->clipped_samples, 2u);
  EXPECT_EQ(full_scale->duration_ms, 0u);

  // The magnitude of -32768 does not fit in 16 bits, so a measurement that negated it in that type
  // would go wrong; a clip of this sample alone leaves no other to hide it.
  auto one_sample = parse_reference_wav(wav({pcm16(), data({-32768})}));
  ASSERT_TRUE(one_sample.ok());
  EXPECT_FLOAT_EQ(one_sample->peak, 1.0f);
  EXPECT_FLOAT_EQ(one_sample->rms, 1.0f);
  EXPECT_EQ(one_sample->clipped_samples, 1u);
}

TEST(ClipFromRecording, WrapsTheSamplesLikeAFile) {
  const std::vector<std::int16_t> samples = {100, -200, 300};
  auto clip = clip_from_recording(24'000, samples);
  ASSERT_TRUE(clip.ok());
  Bytes expected = wav({pcm16(), data(samples)});
  // The whole image has to match, header included, so a recording and a file with the same samples
  // are the same bytes.
  EXPECT_EQ(clip->bytes, expected);
  EXPECT_EQ(clip->data_offset, 44u);
  EXPECT_EQ(clip->sample_count, 3u);

  struct Case {
    const char* name;
    std::uint32_t rate;
    std::vector<std::int16_t> samples;
    // An empty recording is InvalidWav, not Silent, so emptiness decides before silence. At 2^31
    // Hz the byte rate of 2^32 would wrap to 0 in its 32-bit field. The size cases count the
    // header: 44 + 2 × 4,999,978 is exactly 10,000,000, the first size refused.
    ReferenceClipError error;
  } refused[] = {
      {"all zero", 24'000, std::vector<std::int16_t>(100, 0), ReferenceClipError::Silent},
      {"nothing", 24'000, {}, ReferenceClipError::InvalidWav},
      {"7,999 Hz", 7'999, samples, ReferenceClipError::InvalidWav},
      {"2^31 Hz", 1u << 31, samples, ReferenceClipError::InvalidWav},
      {"an image of exactly 10,000,000 bytes", 24'000, std::vector<std::int16_t>(4'999'978, 1),
       ReferenceClipError::TooLarge},
      {"more than fits", 24'000, std::vector<std::int16_t>(5'000'000, 1), ReferenceClipError::TooLarge},
  };
  for (const Case& c : refused) {
    auto refused_clip = clip_from_recording(c.rate, c.samples);
    ASSERT_FALSE(refused_clip.ok()) << c.name;
    EXPECT_EQ(refused_clip.error(), c.error) << c.name;
  }
  // One sample fewer than the refused case gives 44 + 9,999,954 bytes, the largest even size below
  // the limit.
  auto largest = clip_from_recording(24'000, std::vector<std::int16_t>(4'999'977, 1));
  ASSERT_TRUE(largest.ok());
  EXPECT_EQ(largest->bytes.size(), 9'999'998u);
}

class ReadReferenceClip : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kelvra-clip-XXXXXX").string();
    // `mkdtemp` replaces the X's in place, so `pattern` holds the real name only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path write(const std::string& name, const Bytes& bytes) {
    const fs::path path = folder / name;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // A file of `size` bytes that costs no disk space.
  fs::path sparse(const std::string& name, std::uintmax_t size) {
    const fs::path path = write(name, {});
    // The added range reads back as zeros.
    fs::resize_file(path, size);
    return path;
  }

  fs::path folder;
};

TEST_F(ReadReferenceClip, ReadsAWholeFile) {
  const Bytes bytes = wav({pcm16(), data(sine16(24'000, 2'400))});
  auto clip = read_reference_clip(write("voice.wav", bytes));
  ASSERT_TRUE(clip.ok());
  EXPECT_EQ(clip->bytes, bytes);
  EXPECT_EQ(clip->duration_ms, 100u);
}

// The size limit decides before the contents do: 10,000,000 zero bytes are TooLarge, while one
// byte fewer gets as far as the parser and is InvalidWav. An empty file can be read, so it is
// InvalidWav too and not Io.
TEST_F(ReadReferenceClip, ReportsOneKindPerFailure) {
  struct Case {
    const char* name;
    fs::path path;
    ReferenceClipError error;
  } cases[] = {
      {"missing file", folder / "missing.wav", ReferenceClipError::Io},
      {"a folder", folder, ReferenceClipError::Io},
      {"10,000,000 bytes", sparse("large.wav", 10'000'000), ReferenceClipError::TooLarge},
      {"far larger", sparse("huge.wav", std::uintmax_t{1} << 40), ReferenceClipError::TooLarge},
      {"9,999,999 zero bytes", sparse("zeros.wav", 9'999'999), ReferenceClipError::InvalidWav},
      {"empty", sparse("empty.wav", 0), ReferenceClipError::InvalidWav},
      {"stereo", write("stereo.wav", wav({fmt(1, 2, 24'000, 4, 16), data({1, 1})})),
       ReferenceClipError::UnsupportedFormat},
  };
  for (const Case& c : cases) {
    auto clip = read_reference_clip(c.path);
    ASSERT_FALSE(clip.ok()) << c.name;
    EXPECT_EQ(clip.error(), c.error) << c.name;
  }
}

}  // namespace
}  // namespace kelvra::audio
