/*
 * Tests the Qwen message layer without a server: the JSON the client sends, the choice of
 * endpoint, the reading of server events and usage, and the diagnostic log lines. Most tests are
 * tables whose rows give an input text and the expected result, with server messages going through
 * parse_qwen_server_event before they are turned into events or latency notes. The latency test
 * differs in that its steps share one record and one manual clock, so their order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "providers/qwen/qwen_diagnostics.h"
#include "providers/qwen/qwen_endpoint.h"
#include "providers/qwen/qwen_messages.h"
#include "providers/tests/session_harness.h"
#include "testing/result_assertions.h"

namespace kelvra::providers {
namespace {

const std::string model_path = "/api-ws/v1/realtime?model=qwen3.8-livetranslate-flash-realtime";

TEST(QwenMessages, ClientMessagesMatchTheirWrittenForms) {
  // The comparison is on the dumped text, so member order counts: keys come out alphabetically and
  // without spaces, which is why "session" precedes "type".
  const std::string voice_form = qwen_session_update("en", "Tina").dump();
  EXPECT_EQ(voice_form,
            R"({"session":{"audio":{"input":{"turn_detection":{"type":"server_vad"}},"output":{"voice":"Tina"}},)"
            R"("output_modalities":["text","audio"],"translation":{"language":"en"}},"type":"session.update"})");
  EXPECT_EQ(voice_form.size(), 191u);
  const std::string clone_form = qwen_realtime_clone_update("en").dump();
  EXPECT_EQ(clone_form,
            R"({"session":{"audio":{"output":{"voice":"default"}},"enable_voice_clone":true,)"
            R"("output_modalities":["text","audio"],"translation":{"language":"en"},)"
            R"("voice_clone_options":{"frequency":"always"}},"type":"session.update"})");
  EXPECT_EQ(clone_form.size(), 216u);
  // A cloned voice's id is no built-in voice: no turn detection.
  EXPECT_EQ(qwen_session_update("de", "my-clone-1").dump(),
            R"({"session":{"audio":{"output":{"voice":"my-clone-1"}},"output_modalities":["text","audio"],)"
            R"("translation":{"language":"de"}},"type":"session.update"})");
  EXPECT_EQ(qwen_session_finish().dump(), R"({"type":"session.finish"})");

  // A full 100 ms batch: 4,268 Base64 characters and 47 bytes around them.
  const std::string append = encode_qwen_audio_batch(ByteBuffer(3'200, 0));
  EXPECT_EQ(append, R"({"audio":")" + std::string(4'267, 'A') + R"(=","type":"input_audio_buffer.append"})");
  EXPECT_EQ(append.size(), 4'315u);
  EXPECT_EQ(encode_qwen_audio_batch(ByteBuffer{1, 2, 3, 4}),
            R"({"audio":"AQIDBA==","type":"input_audio_buffer.append"})");
}

// The rows also fix the order of the checks. An override is returned as it stands, even beside an
// invalid workspace and no region. Next the workspace id is validated, and after that a missing
// region is refused.
TEST(QwenMessages, EndpointByRegionWorkspaceAndOverride) {
  using api::QwenRegion;
  struct Row {
    const char* name;
    std::optional<std::string> endpoint_override;
    std::optional<std::string> workspace_id;
    std::optional<QwenRegion> region;
    std::string expected;  // the URL, or the error's text
  };
  const Row rows[] = {
      {"beijing", std::nullopt, std::nullopt, QwenRegion::Beijing, "wss://dashscope.aliyuncs.com" + model_path},
      {"intl", std::nullopt, std::nullopt, QwenRegion::Intl, "wss://dashscope-intl.aliyuncs.com" + model_path},
      {"beijing workspace", std::nullopt, "ws-abc", QwenRegion::Beijing,
       "wss://ws-abc.cn-beijing.maas.aliyuncs.com" + model_path},
      {"intl workspace", std::nullopt, "ws-abc", QwenRegion::Intl,
       "wss://ws-abc.ap-southeast-1.maas.aliyuncs.com" + model_path},
      {"empty workspace counts as none", std::nullopt, "", QwenRegion::Intl,
       "wss://dashscope-intl.aliyuncs.com" + model_path},
      {"invalid workspace before region", std::nullopt, "WS-ABC", std::nullopt, "invalid qwen workspace id"},
      {"no region", std::nullopt, "ws-abc", std::nullopt, "qwen region is not selected"},
      {"override checks nothing", "ws://anything/at/all", "WS-ABC", std::nullopt, "ws://anything/at/all"},
  };
  for (const Row& row : rows) {
    auto url = qwen_endpoint_url(row.endpoint_override, row.workspace_id, row.region);
    if (url) {
      EXPECT_EQ(*url, row.expected) << row.name;
    } else {
      // The whole error is compared, so a refusal with the right text but another error kind fails
      // too.
      EXPECT_EQ(error_of(url), ProviderError::protocol(row.expected)) << row.name;
    }
  }
  // The fourth argument replaces the regional host, port included, while the wss scheme and the
  // model path stay.
  EXPECT_EQ(value_of(qwen_endpoint_url(std::nullopt, std::nullopt, QwenRegion::Intl, "localhost:4443")),
            "wss://localhost:4443" + model_path);
}

// Runs one server message through parsing and conversion. A message gives at most one event, and
// the vector form lets a row write {} for a message that gives none.
std::vector<std::string> reader_events(std::string_view text) {
  std::vector<std::string> described;
  if (auto event = qwen_provider_event(parse_qwen_server_event(text))) described.push_back(describe(*event));
  return described;
}

TEST(QwenMessages, ServerEventsBecomeProviderEvents) {
  struct Row {
    std::string text;
    std::vector<std::string> events;
  };
  const std::string error = R"({"type":"error","error":{"message":"bad"}})";
  // Missing or malformed data is treated differently by event type. Audio whose delta is absent,
  // not a string or bad Base64 still gives an event, with 0 bytes, whereas an empty text delta
  // gives nothing. A completed input transcription without a usable transcript still ends the
  // source text, with an empty final. "AAA=" decodes to two bytes, one 16-bit sample. Type names
  // are matched with case, so "Session.Finished" is ignored.
  const Row rows[] = {
      {R"({"type":"response.audio.delta","delta":"AAA="})", {"Audio 24000 Hz 2 bytes"}},
      {R"({"type":"response.audio.delta","delta":"AAA"})", {"Audio 24000 Hz 0 bytes"}},
      {R"({"type":"response.audio.delta","delta":5})", {"Audio 24000 Hz 0 bytes"}},
      {R"({"type":"response.audio.delta"})", {"Audio 24000 Hz 0 bytes"}},
      {R"({"type":"response.text.delta","delta":"Hallo"})", {"Translation delta Hallo"}},
      {R"({"type":"response.text.delta","delta":""})", {}},
      {R"({"type":"response.audio_transcript.delta","delta":"Hallo"})", {"Translation delta Hallo"}},
      {R"({"type":"conversation.item.input_audio_transcription.delta","delta":"hello"})", {"Source delta hello"}},
      {R"({"type":"conversation.item.input_audio_transcription.delta"})", {}},
      {R"({"type":"response.audio_transcript.done","transcript":"Guten Tag"})", {"Translation final Guten Tag"}},
      {R"({"type":"conversation.item.input_audio_transcription.completed"})", {"Source final "}},
      {R"({"type":"conversation.item.input_audio_transcription.completed","transcript":7})", {"Source final "}},
      {R"({"type":"response.done","response":{"id":"r"}})", {"Notice usage_unavailable"}},
      {R"({"type":"response.done","response":{"id":"r","usage":{"total_tokens":3}}})", {"Usage r"}},
      {R"({"type":"session.finished"})", {"Ended"}},
      {error, {"Failed " + error}},
      {R"({"type":"session.created"})", {}},
      {R"({"type":"session.updated"})", {}},
      {R"({"type":"input_audio_buffer.speech_started"})", {}},
      {R"({"type":"Session.Finished"})", {}},
      {R"([{"type":"error"}])", {}},
      {R"({"type":7})", {}},
      {"not json", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(reader_events(row.text), row.events) << row.text;
}

TEST(QwenMessages, UsageReportsOneResponse) {
  api::TokenUsage full;
  full.total_tokens = 30;
  full.input_tokens = 10;
  full.output_tokens = 20;
  full.input_audio_tokens = 8;
  full.input_text_tokens = 2;
  full.input_image_tokens = 0;
  full.output_audio_tokens = 15;
  full.output_text_tokens = 5;
  // A reported zero is still a report: it gives a value holding total_tokens 0, while an empty
  // usage object gives nullopt.
  api::TokenUsage zero;
  zero.total_tokens = 0;
  api::TokenUsage fractional;
  fractional.input_tokens = 1.5;
  fractional.output_tokens = 2;

  struct Row {
    const char* name;
    std::string usage;  // the `usage` member, as written
    std::optional<api::TokenUsage> expected;
    // Rows that leave this out get resp_1. An empty id makes the loop below omit the member
    // altogether.
    std::string id = "resp_1";
  };
  // One bad counter discards the whole report: an image count of -2 loses the valid total of 5
  // beside it. Minus zero passes because it compares equal to zero. In the first row the 3 output
  // image tokens are accepted, yet they have no counterpart in the expected value.
  const Row rows[] = {
      {"every counter",
       R"({"total_tokens":30,"input_tokens":10,"output_tokens":20,)"
       R"("input_tokens_details":{"audio_tokens":8,"text_tokens":2,"image_tokens":0},)"
       R"("output_tokens_details":{"audio_tokens":15,"text_tokens":5,"image_tokens":3}})",
       full},
      {"a reported zero", R"({"total_tokens":0})", zero},
      {"minus zero is zero", R"({"total_tokens":-0.0})", zero},
      {"fractions are kept", R"({"input_tokens":1.5,"output_tokens":2})", fractional},
      {"empty", "{}", std::nullopt},
      {"negative", R"({"total_tokens":-1})", std::nullopt},
      {"a text", R"({"total_tokens":"5"})", std::nullopt},
      {"null details", R"({"total_tokens":5,"input_tokens_details":null})", std::nullopt},
      {"bad detail", R"({"total_tokens":5,"output_tokens_details":{"image_tokens":-2}})", std::nullopt},
      // Output image tokens are checked but not kept: nothing is reported.
      {"only output images", R"({"output_tokens_details":{"image_tokens":4}})", std::nullopt},
      {"not an object", "[1]", std::nullopt},
      {"no id", R"({"total_tokens":5})", std::nullopt, ""},
  };
  for (const Row& row : rows) {
    // For the default id this builds
    // {"type":"response.done","response":{"id":"resp_1","usage":...}}. The id member brings its
    // own trailing comma, so leaving it out still yields valid JSON.
    const std::string id_member = row.id.empty() ? "" : R"("id":")" + row.id + R"(",)";
    const std::string text = R"({"type":"response.done","response":{)" + id_member + R"("usage":)" + row.usage + "}}";
    auto usage = parse_qwen_usage(text);
    // Past this assertion both sides hold a value or neither does. The skip below therefore covers
    // the rows expecting nullopt, and row.expected can be dereferenced after it.
    ASSERT_EQ(usage.has_value(), row.expected.has_value()) << row.name;
    if (!usage) continue;
    EXPECT_EQ(usage->first, *row.expected) << row.name;
    EXPECT_EQ(usage->second, row.id) << row.name;
  }
  // A usable report needs a non-empty string id inside the response object: a numeric id, an empty
  // one and a usage member outside any response are refused in turn.
  EXPECT_FALSE(parse_qwen_usage(R"({"response":{"id":7,"usage":{"total_tokens":1}}})"));
  EXPECT_FALSE(parse_qwen_usage(R"({"response":{"id":"","usage":{"total_tokens":1}}})"));
  EXPECT_FALSE(parse_qwen_usage(R"({"usage":{"total_tokens":1}})"));
}

TEST(QwenMessages, TwoResponsesAddUp) {
  // Each report covers its own response, so the engine adds them.
  api::TokenUsage total;
  for (const char* text : {R"({"type":"response.done","response":{"id":"a","usage":{"total_tokens":40}}})",
                           R"({"type":"response.done","response":{"id":"b","usage":{"total_tokens":15}}})"}) {
    auto event = qwen_provider_event(parse_qwen_server_event(text));
    ASSERT_TRUE(event);
    auto* usage = std::get_if<ProviderEvent::Usage>(&event->value);
    ASSERT_TRUE(usage);
    // The flag tells the receiver to add reports instead of replacing the earlier one. With
    // replacement the total would end at 15, not at 40 + 15 = 55.
    EXPECT_FALSE(usage->cumulative);
    api::add_token_usage(total, usage->usage);
  }
  EXPECT_EQ(total.total_tokens, 55);
}

// The voice name must match exactly, case included, and must be a JSON string: the number 1 does
// not confirm the voice "1". A message that parses but lacks the voice gives the "not confirmed"
// error, while text that is not JSON gives a different one, so the two causes stay apart.
TEST(QwenMessages, VoiceConfirmationComparesBytes) {
  const std::string confirming = R"({"type":"session.updated","session":{"audio":{"output":{"voice":"v-1"}}}})";
  EXPECT_TRUE(check_qwen_voice_confirmation(confirming, "v-1"));
  const auto not_confirmed = ProviderError::protocol("qwen selected voice mode was not confirmed by server");
  EXPECT_EQ(error_of(check_qwen_voice_confirmation(confirming, "V-1")), not_confirmed);
  EXPECT_EQ(error_of(check_qwen_voice_confirmation(R"({"type":"session.updated"})", "v-1")), not_confirmed);
  EXPECT_EQ(error_of(check_qwen_voice_confirmation(R"({"session":{"audio":{"output":{"voice":1}}}})", "1")),
            not_confirmed);
  EXPECT_EQ(error_of(check_qwen_voice_confirmation("{", "v-1")),
            ProviderError::protocol("invalid qwen voice confirmation"));
}

TEST(QwenDiagnostics, ConfigurationLineReportsWhatTheServerConfirmed) {
  struct Row {
    std::string turn_detection;  // the member's JSON, or empty for none
    std::string expected;
  };
  // Type and silence duration are judged separately. Of the types tried, server_vad and
  // speaker_detection are printed as they are, and others become "unspecified". A duration of 0 is
  // kept, while a negative number, a fraction or a string reads as None.
  const Row rows[] = {
      {R"({"type":"server_vad","silence_duration_ms":500})", "turn_detection=server_vad silence_duration_ms=Some(500)"},
      {R"({"type":"speaker_detection","silence_duration_ms":0})",
       "turn_detection=speaker_detection silence_duration_ms=Some(0)"},
      {R"({"type":"semantic_vad"})", "turn_detection=unspecified silence_duration_ms=None"},
      {R"({"type":"Server_VAD","silence_duration_ms":-5})", "turn_detection=unspecified silence_duration_ms=None"},
      {R"({"type":1,"silence_duration_ms":500.5})", "turn_detection=unspecified silence_duration_ms=None"},
      {R"({"silence_duration_ms":"500"})", "turn_detection=unspecified silence_duration_ms=None"},
      {"", "turn_detection=unspecified silence_duration_ms=None"},
  };
  for (const Row& row : rows) {
    const std::string input = row.turn_detection.empty() ? "{}" : R"({"turn_detection":)" + row.turn_detection + "}";
    const std::string updated = R"({"type":"session.updated","session":{"audio":{"input":)" + input + "}}}";
    EXPECT_EQ(qwen_config_line(4, read_qwen_turn_detection(updated), true),
              "KELVRA_QWEN_CONFIG session=4 " + row.expected + " builtin_voice=true")
        << updated;
  }
  // Unreadable text still gives a full line with the placeholder values; the reader reports no
  // error.
  EXPECT_EQ(qwen_config_line(9, read_qwen_turn_detection("not json"), false),
            "KELVRA_QWEN_CONFIG session=9 turn_detection=unspecified silence_duration_ms=None builtin_voice=false");
}

// Builds 16-bit little-endian PCM from runs of a count and a sample value. 328 is 0x0148 and
// becomes the bytes 48 01. The cast to unsigned before the shift keeps the sign bit of a negative
// sample from being extended.
ByteBuffer samples_of(std::initializer_list<std::pair<std::size_t, std::int16_t>> runs) {
  ByteBuffer pcm;
  for (const auto& [count, value] : runs) {
    for (std::size_t index = 0; index < count; ++index) {
      pcm.push_back(static_cast<std::uint8_t>(value & 0xFF));
      pcm.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(value) >> 8) & 0xFF));
    }
  }
  return pcm;
}

// The limit is a root mean square of one percent of full scale: 327.68, or about 107,374 when
// squared. 328 squared is 107,584 and passes, while 327 squared is 106,929 and does not. Averaging
// over half silence, 464 gives 107,648 and 463 gives 107,184.5, so the mean over the whole buffer
// decides, not the peak.
TEST(QwenDiagnostics, FirstVoiceNeedsAMeanSquareOfOnePercent) {
  struct Row {
    const char* name;
    ByteBuffer pcm;
    bool voiced;
  };
  // One loud sample and a stray byte. Counting that byte as a sample of 127 would pull the mean
  // square down to 61,856.5 and turn the answer to false.
  ByteBuffer odd = samples_of({{1, 328}});
  odd.push_back(0x7F);
  // The full-scale row sums 160,000 squares of 2^30 each, about 1.7 * 10^14, which is far beyond
  // 32 bits.
  const Row rows[] = {
      {"328 reaches it", samples_of({{1'600, 328}}), true},
      {"327 does not", samples_of({{1'600, 327}}), false},
      {"negative samples count alike", samples_of({{1'600, -328}}), true},
      {"half silence, half 464", samples_of({{800, 0}, {800, 464}}), true},
      {"half silence, half 463", samples_of({{800, 0}, {800, 463}}), false},
      {"full scale does not overflow", samples_of({{160'000, -32'768}}), true},
      {"a trailing byte is ignored", odd, true},
      {"one byte", ByteBuffer{0xFF}, false},
      {"nothing", ByteBuffer{}, false},
  };
  for (const Row& row : rows) EXPECT_EQ(is_voiced_pcm(row.pcm), row.voiced) << row.name;
}

// Walks one record along a clock that starts at 0: voice at 500 ms, speech started at 600, stopped
// at 700, audio at 1,200. The last line's 700 ms is the audio time less the voice time, 1,200 -
// 500, whereas the since_ready values count from the start.
TEST(QwenDiagnostics, LatencyLinesAreWrittenOnceAndOnlyAfterTheFirstVoice) {
  log::Capture capture;
  ManualClock clock;
  QwenLatencyRecord record(clock, 12);
  const std::string stopped = R"({"type":"input_audio_buffer.speech_stopped"})";
  const std::string started = R"({"type":"input_audio_buffer.speech_started"})";
  const std::string audio = R"({"type":"response.audio.delta","delta":"AAA="})";
  const auto note = [&](const std::string& text) { note_qwen_latency(record, parse_qwen_server_event(text)); };

  // Events ahead of the first voice must leave no mark. Had they set the flags, the real stop and
  // audio further down would count as repeats and their lines would be missing.
  note(stopped);
  note(audio);
  EXPECT_FALSE(record.speech_stopped_seen.load());
  EXPECT_FALSE(record.audio_seen.load());

  clock.advance(std::chrono::milliseconds(500));
  stamp_first_voice(record, samples_of({{1'600, 1'000}}));
  // The stored value is the elapsed milliseconds plus one, so even a voice at 0 ms is stored as
  // non-zero. The log line prints the plain 500.
  EXPECT_EQ(record.first_voice.load(), 501u);
  clock.advance(std::chrono::milliseconds(100));
  // A louder frame 100 ms later neither moves the stamp nor writes a second line.
  stamp_first_voice(record, samples_of({{1'600, 2'000}}));

  note(started);
  clock.advance(std::chrono::milliseconds(100));
  note(stopped);
  note(stopped);
  note(R"({"type":"response.audio.delta","delta":""})");  // no bytes: not the first audio
  clock.advance(std::chrono::milliseconds(500));
  note(audio);
  note(audio);

  // The list is exact, so it also shows that the repeated stop and audio events added no lines.
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_QWEN_LATENCY"),
            (std::vector<std::string>{
                "KELVRA_QWEN_LATENCY session=12 first_input_voice_ms=500",
                "KELVRA_QWEN_LATENCY session=12 event=input_audio_buffer.speech_started since_ready_ms=600",
                "KELVRA_QWEN_LATENCY session=12 event=input_audio_buffer.speech_stopped since_ready_ms=700",
                "KELVRA_QWEN_LATENCY session=12 input_to_first_audio_delta_ms=700 speech_stopped_before_audio=true",
            }));
}

}  // namespace
}  // namespace kelvra::providers
