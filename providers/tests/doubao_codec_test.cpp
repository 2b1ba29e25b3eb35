/*
 * Pins the Doubao wire format in both directions. Requests from the encoders are compared with
 * protobuf bytes spelled out by hand; responses are assembled here with the put_ functions and
 * given to the decoders. Beneath both, the varint and field tests fix what the wire layer accepts,
 * down to truncated and overlong input. The helpers bring messages to std::string, which can hold
 * zero bytes, so whole messages compare.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

#include "providers/doubao/doubao_requests.h"
#include "providers/tests/doubao_test_voices.h"
#include "providers/doubao/doubao_responses.h"
#include "providers/doubao/protobuf_wire.h"
#include "testing/result_assertions.h"

namespace kelvra::providers {
namespace {

const std::string session_id = "00000000-0000-4000-8000-000000000000";
const std::string uranus = "zh_female_vv_uranus_bigtts";

// Bytes from space-separated hexadecimal pairs.
std::string hex(std::string_view pairs) {
  std::string bytes;
  // A pair and its space take three places, and the last pair needs no space after it: "AC 02" has
  // size 5, so `at` takes 0 and 3.
  for (std::size_t at = 0; at + 1 < pairs.size(); at += 3) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(pairs.substr(at, 2)), nullptr, 16)));
  }
  return bytes;
}

std::string text_of(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::string text_of(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// The audio format that start and audio messages share, 12 bytes: field 4 "pcm", field 7 the rate,
// field 8 the bits, field 9 the channels. The rate 80 7D is 0 + 125 * 128 = 16000.
const std::string format_bytes = hex("22 03 70 63 6D 38 80 7D 40 10 48 01");


TEST(DoubaoRequests, StartMessageMatchesTheGolden) {
  // A changed field changes every length around it. 41 is 65 = 2 + 23 + 2 + 36 + 2, for the
  // resource id, the session id and a zero in field 7; 32 0D holds 13 = 5 + 4 + 4, for the mode
  // and the two languages.
  const std::string expected = hex("0A 41 22 17") + "volc.service_type.10053" + hex("32 24") + session_id +
                               hex("38 00 10 64 1A 0F 0A 06") + "kelvra" + hex("1A 05") + "macos" + hex("22 0C") +
                               format_bytes + hex("2A 0C") + format_bytes + hex("32 0D 0A 03") + "s2s" +
                               hex("12 02") + "zh" + hex("1A 02") + "en";
  const ByteBuffer start = encode_start_message(session_id, "zh", "en", std::nullopt);
  EXPECT_EQ(start.size(), 129u);
  EXPECT_EQ(text_of(start), expected);
  EXPECT_EQ(text_of(value_of(build_fixed_voice_start(session_id, "zh", "en", std::nullopt))), expected);
  EXPECT_EQ(text_of(value_of(build_fixed_voice_start(session_id, "zh", "en", std::string()))), expected);
}

TEST(DoubaoRequests, VoiceBlocks) {
  const std::string params_head = hex("0A 03") + "s2s" + hex("12 02") + "zh" + hex("1A 02") + "en";
  const std::string fixed = text_of(value_of(build_fixed_voice_start(session_id, "zh", "en", uranus)));
  // 37 is 55: the 13 bytes of params_head, 2 + 26 for the speaker and 2 + 12 for the model.
  // Comparing the tail is enough, since these parameters are the message's last field.
  const std::string fixed_params = hex("32 37") + params_head + hex("22 1A") + uranus + hex("42 0C") + "seed-tts-2.0";
  EXPECT_TRUE(fixed.ends_with(fixed_params)) << fixed;

  // A clone adds field 7 set to 1 (38 01) between speaker and model.
  const std::string cloned = text_of(value_of(build_cloned_voice_start(session_id, "zh", "en", ready_doubao_clone())));
  EXPECT_TRUE(cloned.ends_with(hex("22 0A") + "S_abcdef12" + hex("38 01 42 0C") + "seed-icl-2.0")) << cloned;

  // The model depends on the voice: this name gives 1.0 where the uranus one gives 2.0.
  const std::string mars = text_of(
      value_of(build_fixed_voice_start(session_id, "en", "zh", std::string("zh_male_jingqiangkanye_emo_mars_bigtts"))));
  EXPECT_TRUE(mars.ends_with("seed-tts-1.0"));
}

TEST(DoubaoRequests, VoiceRefusals) {
  const auto target_text = ProviderError::protocol("doubao fixed voices require a zh or en target");
  EXPECT_EQ(error_of(build_fixed_voice_start(session_id, "zh", "ja", uranus)), target_text);
  // The target must equal zh or en; containing them is not enough.
  EXPECT_EQ(error_of(build_fixed_voice_start(session_id, "zhen", "zhen", uranus)), target_text);
  // Differs from an accepted name only in the case of its first letter.
  EXPECT_EQ(error_of(build_fixed_voice_start(session_id, "zh", "en", std::string("Zh_female_vv_uranus_bigtts"))),
            ProviderError::protocol("unsupported doubao voice"));
  EXPECT_TRUE(build_fixed_voice_start(session_id, "zh", "ja", std::string()));

  EXPECT_EQ(error_of(build_cloned_voice_start(session_id, "zh", "ja", ready_doubao_clone())), target_text);
  api::DoubaoClonedVoice training = ready_doubao_clone();
  // The state is the one thing changed, so it alone causes the refusal.
  training.state = api::DoubaoVoiceState::Training;
  EXPECT_EQ(error_of(build_cloned_voice_start(session_id, "zh", "en", training)),
            ProviderError::protocol("doubao clone is not ready for translation"));
}

TEST(DoubaoRequests, AudioAndFinishMessages) {
  const ByteBuffer pcm(2'560, 0x5a);
  const ByteBuffer audio = encode_audio_message(pcm);
  // 3 bytes of event, 3 of audio tag and length, 12 of format, 3 of data tag and length, then 2560
  // of PCM. The audio length 8F 14 is 15 + 20 * 128 = 2575 = 12 + 3 + 2560.
  EXPECT_EQ(audio.size(), 2'581u);
  EXPECT_EQ(text_of(audio), hex("10 C8 01 22 8F 14") + format_bytes + hex("72 80 14") + std::string(2'560, 0x5a));
  // An empty batch still writes its data field (72 00), so the audio length is 12 + 2 = 14.
  EXPECT_EQ(text_of(encode_audio_message({})), hex("10 C8 01 22 0E") + format_bytes + hex("72 00"));
  EXPECT_EQ(text_of(doubao_finish_message), hex("10 66"));
}

TEST(ProtobufWire, VarintLimits) {
  struct Row {
    std::string bytes;
    std::optional<std::uint64_t> value;
    std::size_t length;
  };
  // AC 02 is 44 + 2 * 128 = 300. Nine bytes carry 63 bits, so a tenth may add only one: 01 gives
  // the largest value, 02 overflows, and 81 asks for an eleventh byte. Zero padded to ten bytes is
  // still read as zero.
  const Row rows[] = {
      {"", std::nullopt, 0},
      {hex("00"), 0, 1},
      {hex("AC 02"), 300, 2},
      {hex("80"), std::nullopt, 0},
      {hex("FF FF FF FF FF FF FF FF FF 01"), std::numeric_limits<std::uint64_t>::max(), 10},
      {hex("FF FF FF FF FF FF FF FF FF 02"), std::nullopt, 0},
      {hex("FF FF FF FF FF FF FF FF FF 81 00"), std::nullopt, 0},
      {hex("80 80 80 80 80 80 80 80 80 00"), 0, 10},
  };
  for (const Row& row : rows) {
    auto read = read_varint(row.bytes);
    // Stops the test on a mismatch, so that *row.value below is read only when there is one.
    ASSERT_EQ(read.has_value(), row.value.has_value()) << ::testing::PrintToString(row.bytes);
    if (read) {
      EXPECT_EQ(read->value, *row.value);
      EXPECT_EQ(read->length, row.length);
    }
  }
  ByteBuffer written;
  put_varint(written, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(text_of(written), hex("FF FF FF FF FF FF FF FF FF 01"));
}

TEST(ProtobufWire, ScannersStopWhereTheyCannotSkip) {
  // A 32-bit float first: the scanners cannot step over it.
  const std::string float_first = hex("0D 00 00 80 3F 10 64");
  EXPECT_FALSE(find_varint_field(float_first, 2));
  const std::string varint_first = hex("10 64 0D 00 00 80 3F");
  // The field stands before the float, so it is found without stepping over anything.
  EXPECT_EQ(find_varint_field(varint_first, 2), 100u);
  // A length running past the end hides the field and all after it.
  EXPECT_FALSE(find_bytes_field(hex("0A 05 61 62"), 1));
  // Five bytes are promised and four follow, so 10 64 is never read as a field.
  EXPECT_FALSE(find_varint_field(hex("0A 05 61 62 10 64"), 2));
  // Of two fields with the same number, the first is returned.
  EXPECT_EQ(find_bytes_field(hex("10 64 0A 02 61 62 0A 01 63"), 1), "ab");
  // The right number with the wrong wire type is passed over.
  EXPECT_EQ(find_varint_field(hex("12 01 00 10 07"), 2), 7u);
  EXPECT_FALSE(find_varint_field(hex("10"), 2));

  // Unlike the scanners, parse_fields gets past fixed-width values: 0D is a 32-bit field 1, 10 a
  // varint field 2, 19 a 64-bit field 3 and 22 a one-byte field 4.
  auto fields = parse_fields(hex("0D 00 00 80 3F 10 64 19 01 02 03 04 05 06 07 08 22 01 7A"));
  ASSERT_TRUE(fields);
  ASSERT_EQ(fields->size(), 4u);
  EXPECT_EQ((*fields)[0].kind, WireKind::Fixed32);
  EXPECT_EQ(std::bit_cast<float>((*fields)[0].fixed32), 1.0f);
  EXPECT_EQ((*fields)[1].varint, 100u);
  EXPECT_EQ((*fields)[2].kind, WireKind::Fixed64);
  EXPECT_EQ((*fields)[3].number, 4u);
  EXPECT_EQ((*fields)[3].length, 1u);
  EXPECT_TRUE(parse_fields(""));
  // In turn: field number 0, a group start, a 32-bit and a 64-bit value cut short, a length past
  // the end, a tag without its varint, and the undefined wire type 6.
  for (const std::string& malformed : {hex("02 00"), hex("0B"), hex("0D 00 00"), hex("09 00"), hex("0A 03 61"),
                                       hex("10"), hex("0E")}) {
    EXPECT_FALSE(parse_fields(malformed)) << ::testing::PrintToString(malformed);
  }
}

// A usage report message; an entry value of nothing leaves field 2 out, a
// varint value is written as a varint.
struct Entry {
  std::string key;
  std::optional<float> value;
  bool as_varint = false;
};
// Entries repeat as field 1 of the report, which is field 5 of the meta, which is field 1 of the
// message. Each level is encoded into its own buffer first, because its length goes before its
// bytes.
std::string usage_message(const std::vector<Entry>& entries, std::uint64_t event = 154) {
  ByteBuffer report;
  for (const Entry& entry : entries) {
    ByteBuffer encoded;
    put_bytes_field(encoded, 1, entry.key);
    if (entry.value && entry.as_varint) put_varint_field(encoded, 2, static_cast<std::uint64_t>(*entry.value));
    // The float's bit pattern, not its number: 1.0f is written as 0x3F800000.
    if (entry.value && !entry.as_varint) put_fixed32_field(encoded, 2, std::bit_cast<std::uint32_t>(*entry.value));
    put_bytes_field(report, 1, encoded);
  }
  ByteBuffer meta;
  put_varint_field(meta, 3, 0);
  put_bytes_field(meta, 5, report);
  ByteBuffer message;
  put_bytes_field(message, 1, meta);
  put_varint_field(message, 2, event);
  return text_of(message);
}

TEST(DoubaoResponses, UsageEntriesAddUp) {
  // Entries with the same key are summed, 10 + 5 = 15, and the unknown key "other" does no harm.
  auto usage = decode_usage_report(
      usage_message({{"input_tokens", 10.0f}, {"input_tokens", 5.0f}, {"output_tokens", 7.5f}, {"other", 1.0f}}));
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->usage.input_tokens, 15.0);
  EXPECT_EQ(usage->usage.output_tokens, 7.5);
  // Left empty, not worked out from input and output.
  EXPECT_FALSE(usage->usage.total_tokens);
  EXPECT_EQ(usage->response_id, "");
  EXPECT_FALSE(usage->cumulative);

  auto zero = decode_usage_report(usage_message({{"total_tokens", std::nullopt}}));
  ASSERT_TRUE(zero);
  // An entry without a value counts as a reported zero, not as a missing total.
  EXPECT_EQ(zero->usage.total_tokens, 0.0);
  // Negative zero and a negative float subnormal pass.
  auto tiny = decode_usage_report(
      usage_message({{"total_tokens", -0.0f}, {"input_audio_tokens", -std::numeric_limits<float>::denorm_min()}}));
  ASSERT_TRUE(tiny);
  // Negative zero would pass here too, since -0.0 == 0.0.
  EXPECT_EQ(tiny->usage.total_tokens, 0.0);
}

TEST(DoubaoResponses, UnusableUsageReports) {
  const float infinity = std::numeric_limits<float>::infinity();
  // One unusable entry spoils the report even beside a good total, as the varint and non-UTF-8 key
  // rows show. "no meta" has the right event, 9A 01 = 26 + 128 = 154, and nothing else;
  // "malformed" adds a length of 5 with no bytes after it.
  const std::pair<const char*, std::string> rows[] = {
      {"input only", usage_message({{"input_tokens", 3.0f}})},
      {"varint value", usage_message({{"total_tokens", 1.0f}, {"output_tokens", 2.0f, true}})},
      {"negative", usage_message({{"total_tokens", -1.0f}})},
      {"infinite", usage_message({{"total_tokens", infinity}})},
      {"not a number", usage_message({{"total_tokens", std::numeric_limits<float>::quiet_NaN()}})},
      {"key not UTF-8", usage_message({{"\xff", 1.0f}, {"total_tokens", 1.0f}})},
      {"nothing", usage_message({})},
      {"other event", usage_message({{"total_tokens", 1.0f}}, 152)},
      {"no meta", hex("10 9A 01")},
      {"malformed", usage_message({{"total_tokens", 1.0f}}) + hex("0A 05")},
  };
  for (const auto& [name, message] : rows) EXPECT_FALSE(decode_usage_report(message)) << name;
  // A key outside the eight is passed over whatever its value.
  EXPECT_TRUE(decode_usage_report(usage_message({{"cache", 1.0f, true}, {"total_tokens", 2.0f}})));
}

std::string subtitle(std::uint64_t event, std::optional<std::string> text) {
  ByteBuffer message;
  put_varint_field(message, 2, event);
  if (text) put_bytes_field(message, 4, *text);
  return text_of(message);
}

TEST(DoubaoResponses, Subtitles) {
  struct Row {
    std::string message;
    std::optional<ProviderEvent::Transcript> expected;
  };
  using T = ProviderEvent::Transcript;
  // 651 and 652 are the source's partial and final text, 654 and 655 the translation's. A final
  // whose text is absent or not UTF-8 still yields an event with empty text, while a partial with
  // invalid text yields none. The last row has text but no event number.
  const Row rows[] = {
      {subtitle(651, "你好"), T{"你好", false, TranscriptStage::Partial}},
      {subtitle(652, "你好。"), T{"你好。", false, TranscriptStage::Final}},
      {subtitle(654, "Hi"), T{"Hi", true, TranscriptStage::Partial}},
      {subtitle(655, "Hi."), T{"Hi.", true, TranscriptStage::Final}},
      {subtitle(652, std::nullopt), T{"", false, TranscriptStage::Final}},
      {subtitle(655, "\xc3"), T{"", true, TranscriptStage::Final}},
      {subtitle(651, ""), std::nullopt},
      {subtitle(654, "\xff"), std::nullopt},
      {subtitle(653, "x"), std::nullopt},
      {hex("22 01 78"), std::nullopt},
  };
  for (const Row& row : rows) {
    auto decoded = decode_subtitle(row.message);
    ASSERT_EQ(decoded.has_value(), row.expected.has_value()) << ::testing::PrintToString(row.message);
    if (decoded) {
      EXPECT_EQ(decoded->text, row.expected->text);
      EXPECT_EQ(decoded->translated, row.expected->translated);
      EXPECT_EQ(decoded->stage, row.expected->stage);
    }
  }
}

TEST(DoubaoResponses, SpeechBytesArePairedAcrossChunks) {
  // One carry serves all the calls, so their order matters: "abc" leaves c behind, which then
  // leads "cdef".
  PcmCarry carry;
  EXPECT_EQ(text_of(pair_pcm_bytes(carry, "abc")), "ab");
  EXPECT_EQ(text_of(pair_pcm_bytes(carry, "def")), "cdef");
  EXPECT_EQ(text_of(pair_pcm_bytes(carry, "gh")), "gh");
  EXPECT_FALSE(carry.has_byte);
  EXPECT_EQ(text_of(pair_pcm_bytes(carry, "x")), "");
  // An empty chunk must leave the waiting byte in place.
  EXPECT_EQ(text_of(pair_pcm_bytes(carry, "")), "");
  EXPECT_TRUE(carry.has_byte);
  EXPECT_EQ(carry.byte, 'x');
  EXPECT_EQ(text_of(pair_pcm_bytes(carry, "y")), "xy");
}

// Event 153 with the code in the meta's field 3 and the text in field 4; a part given as nothing
// is left out.
std::string failed_message(std::optional<std::uint64_t> code, std::optional<std::string> text) {
  ByteBuffer meta;
  if (code) put_varint_field(meta, 3, *code);
  if (text) put_bytes_field(meta, 4, *text);
  ByteBuffer message;
  put_bytes_field(message, 1, meta);
  put_varint_field(message, 2, 153);
  return text_of(message);
}

TEST(DoubaoResponses, SessionFailedTexts) {
  const std::string key = "dk-secret-123";
  // The expected text lacks the closing parenthesis: what is hidden after "X-Api-Key:" reaches
  // past the key itself.
  EXPECT_EQ(session_failed_text(failed_message(45000001, "bad key " + key + " (X-Api-Key: " + key + ")"), key),
            "doubao session failed (45000001): bad key <redacted> (X-Api-Key: <redacted>");
  EXPECT_EQ(session_failed_text(failed_message(std::nullopt, std::nullopt), key),
            "doubao session failed (0): SessionFailed");
  // Text that is not UTF-8 gives way to the fallback name, but the code is kept.
  EXPECT_EQ(session_failed_text(failed_message(7, "\xff"), key), "doubao session failed (7): SessionFailed");
  EXPECT_EQ(session_failed_text(failed_message(7, "token=abc key=zzz"), ""),
            "doubao session failed (7): token=abc key=<redacted>");
  // The event number alone (99 01 = 25 + 128 = 153): without a meta, not even a zero code is
  // shown.
  EXPECT_EQ(session_failed_text(hex("10 99 01"), key), "doubao SessionFailed");
}

}  // namespace
}  // namespace kelvra::providers
