/*
 * Builds the JSON texts sent to the service and turns each text it sends back into typed values.
 * Incoming texts go through parse_service_json and are then read with small lookup helpers that
 * answer null or false on a wrong shape, so a malformed member becomes an empty or absent result.
 * For streaming, parse_qwen_server_event classifies a text by its type and qwen_provider_event
 * turns the outcome into what the engine receives, if anything. The confirmation and turn
 * detection readers work on the handshake's reply instead. No state is kept between calls.
 */
#include "providers/qwen/qwen_messages.h"

#include <cmath>
#include <initializer_list>

#include "api/qwen_voices.h"
#include "base/base64.h"
#include "providers/provider_failure_texts.h"
#include "providers/service_json.h"

namespace kelvra::providers {
namespace {

using nlohmann::json;

// The service's audio deltas are bare PCM without a rate, so this one is put on every frame made
// from them.
constexpr std::uint32_t qwen_output_rate_hz = 24'000;

// The value at a path of object members, or null when a step is missing or
// not an object.
const json* member_at(const json& root, std::initializer_list<const char*> path) {
  // The result points into `root`, so it is valid only while that document lives and is unchanged.
  // A member holding JSON null is found and gives a non-null pointer, which is why callers still
  // test the type.
  const json* node = &root;
  for (const char* name : path) {
    if (!node->is_object()) return nullptr;
    auto member = node->find(name);
    if (member == node->end()) return nullptr;
    node = &*member;
  }
  return node;
}

// Null covers both an absent member and one of another type, so callers can't tell the two apart.
// The string belongs to `object` and must be copied to outlive it.
const std::string* text_member(const json& object, const char* name) {
  const json* member = member_at(object, {name});
  return member && member->is_string() ? &member->get_ref<const std::string&>() : nullptr;
}

// A present counter must be a finite, non-negative number; false otherwise.
bool read_count(const json& object, const char* name, std::optional<double>& out) {
  auto member = object.find(name);
  // An absent counter is fine and leaves `out` unset, but an explicit JSON null is present, is not
  // a number, and so spoils the report.
  if (member == object.end()) return true;
  if (!member->is_number()) return false;
  const double value = member->get<double>();
  if (!std::isfinite(value) || value < 0) return false;
  out = value + 0.0;  // -0 counts as 0
  return true;
}

// The audio, text and image counts of a details object; false when the
// object or one of its counts is malformed.
bool read_details(const json& usage, const char* name, std::optional<double>& audio, std::optional<double>& text,
                  std::optional<double>& image) {
  auto details = usage.find(name);
  // Without the details object its counts simply stay unset; the report can still be usable
  // through its totals.
  if (details == usage.end()) return true;
  if (!details->is_object()) return false;
  return read_count(*details, "audio_tokens", audio) && read_count(*details, "text_tokens", text) &&
         read_count(*details, "image_tokens", image);
}

// Accepts a report only as a whole: it needs a response object, a usage object, well-formed
// counters and an id. It doesn't look at the message's type, which is left to the callers.
std::optional<std::pair<api::TokenUsage, std::string>> usage_of(const json& message) {
  const json* response = member_at(message, {"response"});
  if (!response || !response->is_object()) return std::nullopt;
  const json* usage = member_at(*response, {"usage"});
  if (!usage || !usage->is_object()) return std::nullopt;

  api::TokenUsage counters;
  std::optional<double> output_image_tokens;  // checked, not kept
  // The chain stops at the first malformed counter and may leave `counters` partly filled, which
  // does no harm because the whole report is then dropped. For example, total_tokens 120 with
  // input_tokens -5 gives nothing, not a report of 120.
  const bool well_formed =
      read_count(*usage, "total_tokens", counters.total_tokens) &&
      read_count(*usage, "input_tokens", counters.input_tokens) &&
      read_count(*usage, "output_tokens", counters.output_tokens) &&
      read_details(*usage, "input_tokens_details", counters.input_audio_tokens, counters.input_text_tokens,
                   counters.input_image_tokens) &&
      read_details(*usage, "output_tokens_details", counters.output_audio_tokens, counters.output_text_tokens,
                   output_image_tokens);
  if (!well_formed || !api::usage_reported(counters)) return std::nullopt;
  const std::string* id = text_member(*response, "id");
  // The engine adds usage up by response id, so a report without one can't be passed on.
  if (!id || id->empty()) return std::nullopt;
  return std::pair{std::move(counters), *id};
}

// Type names must match in full. The two "response." names carry translation text and the
// "conversation." one the speaker's words; event_of_type tells them apart by that prefix.
bool is_transcript_delta(std::string_view type) {
  return type == "response.text.delta" || type == "response.audio_transcript.delta" ||
         type == "conversation.item.input_audio_transcription.delta";
}

bool is_transcript_completion(std::string_view type) {
  return type == "response.audio_transcript.done" || type == "conversation.item.input_audio_transcription.completed";
}

}  // namespace

// For a voice that is not built in and the language "en", the result is
// {"session":{"audio":{"output":{"voice":"..."}},"output_modalities":["text","audio"],"translation":{"language":"en"}},"type":"session.update"}.
// A built-in voice adds audio.input.turn_detection. The voice sits at the same path that
// check_qwen_voice_confirmation reads in the reply.
json qwen_session_update(std::string_view target_language, std::string_view voice) {
  json audio{{"output", {{"voice", voice}}}};
  if (api::is_builtin_qwen_voice(voice)) audio["input"] = {{"turn_detection", {{"type", "server_vad"}}}};
  json session{{"audio", std::move(audio)},
               {"output_modalities", json::array({"text", "audio"})},
               {"translation", {{"language", target_language}}}};
  return json{{"session", std::move(session)}, {"type", "session.update"}};
}

json qwen_realtime_clone_update(std::string_view target_language) {
  json update = qwen_session_update(target_language, api::qwen_realtime_clone_voice);
  // Indexing with a new key creates it, so both clone settings are added beside the members that
  // qwen_session_update already wrote.
  update["session"]["enable_voice_clone"] = true;
  update["session"]["voice_clone_options"] = {{"frequency", "always"}};
  return update;
}

json qwen_session_finish() { return json{{"type", "session.finish"}}; }

json qwen_audio_append(std::string_view base64_audio) {
  return json{{"audio", base64_audio}, {"type", "input_audio_buffer.append"}};
}

// Replaces whatever `message` held but lets the string reuse its storage, so a caller can pass the
// same buffer for batch after batch. The key order and the type text must stay in step with
// qwen_audio_append. The bytes 00 01 02 give {"audio":"AAEC","type":"input_audio_buffer.append"},
// and an empty batch gives an empty "audio" string.
void write_qwen_audio_batch(std::span<const std::uint8_t> pcm, std::string& message) {
  // What dump() makes of qwen_audio_append, without building the document:
  // Base64 needs no escaping.
  message.assign(R"({"audio":")");
  base64_encode_append(pcm, message);
  message.append(R"(","type":"input_audio_buffer.append"})");
}

std::string encode_qwen_audio_batch(std::span<const std::uint8_t> pcm) {
  std::string message;
  write_qwen_audio_batch(pcm, message);
  return message;
}

// Only a text that doesn't parse gets the "invalid" error. Valid JSON with the voice missing, not
// a string or different gets the "unconfirmed" one, even when the root is not an object.
Result<void, ProviderError> check_qwen_voice_confirmation(std::string_view updated_text, std::string_view voice) {
  const json updated = parse_service_json(updated_text);
  if (updated.is_discarded()) return fail(ProviderError::protocol(std::string(qwen_voice_confirmation_invalid_text)));
  const json* confirmed = member_at(updated, {"session", "audio", "output", "voice"});
  if (!confirmed || !confirmed->is_string() || confirmed->get_ref<const std::string&>() != voice) {
    return fail(ProviderError::protocol(std::string(qwen_voice_mode_unconfirmed_text)));
  }
  return {};
}

QwenTurnDetection read_qwen_turn_detection(std::string_view updated_text) {
  // `type` is a view, so it may only refer to string literals: the parsed document is gone once
  // this function returns. That is why the matches below assign a literal and not the text they
  // found.
  QwenTurnDetection detection{"unspecified", std::nullopt};
  const json updated = parse_service_json(updated_text);
  if (updated.is_discarded()) return detection;
  const json* turn_detection = member_at(updated, {"session", "audio", "input", "turn_detection"});
  if (!turn_detection || !turn_detection->is_object()) return detection;
  if (const std::string* type = text_member(*turn_detection, "type")) {
    if (*type == "server_vad") detection.type = "server_vad";
    if (*type == "speaker_detection") detection.type = "speaker_detection";
  }
  // JSON integers that are not negative are read as unsigned.
  const json* silence = member_at(*turn_detection, {"silence_duration_ms"});
  // 500 is kept, while -1, 500.0 and "500" leave the duration unset.
  if (silence && silence->is_number_unsigned()) detection.silence_duration_ms = silence->get<std::uint64_t>();
  return detection;
}

namespace {

using QwenEventValue = decltype(QwenServerEvent::value);

// `text` is the whole message as received and is used only for errors, which carry it on
// unaltered. The values returned own their strings and bytes, so they outlive `event`.
QwenEventValue event_of_type(const json& event, std::string_view type, std::string_view text) {
  if (type == "error") return QwenServerEvent::Error{std::string(text)};
  if (type == "response.done") {
    auto usage = usage_of(event);
    // A response that ended without a usable report still gives an event, so that the engine can
    // be told that usage is unavailable.
    if (!usage) return QwenServerEvent::Notice{};
    return QwenServerEvent::Usage{std::move(usage->first), std::move(usage->second)};
  }
  if (type == "session.finished") return QwenServerEvent::Finished{};
  if (type == "response.audio.delta") {
    const std::string* delta = text_member(event, "delta");
    auto pcm = delta ? base64_decode(*delta) : std::nullopt;
    // A missing delta or bad Base64 becomes an empty Audio, not Ignored, so qwen_provider_event
    // still makes a frame of it.
    return QwenServerEvent::Audio{pcm.value_or(std::vector<std::uint8_t>{})};
  }
  // "response.audio_transcript.delta" gives true,
  // "conversation.item.input_audio_transcription.delta" gives false. The value is used only for
  // the transcript types tested below.
  const bool translated = !type.starts_with("conversation.");
  if (is_transcript_delta(type)) {
    const std::string* delta = text_member(event, "delta");
    // An empty delta adds nothing and is dropped. A completion is passed on even with empty text,
    // because its Final stage is itself news to the receiver.
    if (!delta || delta->empty()) return QwenServerEvent::Ignored{};
    return QwenServerEvent::Transcript{*delta, translated, TranscriptStage::Delta};
  }
  if (is_transcript_completion(type)) {
    const std::string* transcript = text_member(event, "transcript");
    return QwenServerEvent::Transcript{transcript ? *transcript : std::string(), translated, TranscriptStage::Final};
  }
  return QwenServerEvent::Ignored{};
}

}  // namespace

QwenServerEvent parse_qwen_server_event(std::string_view text) {
  const json event = parse_service_json(text);
  // `type` points into `event`, so the returned value takes a copy of it. A text that failed to
  // parse is not an object and ends up as Ignored with an empty type.
  const std::string* type = event.is_object() ? text_member(event, "type") : nullptr;
  if (!type) return {QwenServerEvent::Ignored{}, {}};
  return {event_of_type(event, *type, text), *type};
}

std::optional<std::pair<api::TokenUsage, std::string>> parse_qwen_usage(std::string_view text) {
  const json message = parse_service_json(text);
  if (message.is_discarded()) return std::nullopt;
  return usage_of(message);
}

// Takes the event by value so that the visitor can move the PCM and the strings out of it. Each
// alternative of the variant needs an overload in Convert; a new one without it doesn't compile.
std::optional<ProviderEvent> qwen_provider_event(QwenServerEvent event) {
  struct Convert {
    std::optional<ProviderEvent> operator()(QwenServerEvent::Usage& usage) const {
      return ProviderEvent{ProviderEvent::Usage{std::move(usage.usage), std::move(usage.response_id), false}};
    }
    std::optional<ProviderEvent> operator()(QwenServerEvent::Notice&) const {
      return ProviderEvent{ProviderEvent::Notice{std::string(notice_usage_unavailable)}};
    }
    std::optional<ProviderEvent> operator()(QwenServerEvent::Audio& audio) const {
      return ProviderEvent{ProviderEvent::Audio{make_audio_frame(std::move(audio.pcm), qwen_output_rate_hz)}};
    }
    std::optional<ProviderEvent> operator()(QwenServerEvent::Transcript& transcript) const {
      return ProviderEvent{
          ProviderEvent::Transcript{std::move(transcript.text), transcript.translated, transcript.stage}};
    }
    std::optional<ProviderEvent> operator()(QwenServerEvent::Finished&) const {
      return ProviderEvent{ProviderEvent::Ended{}};
    }
    std::optional<ProviderEvent> operator()(QwenServerEvent::Error& error) const {
      return ProviderEvent{ProviderEvent::Failed{std::move(error.text)}};
    }
    // The one alternative that gives the engine nothing; the reader's parser then returns an empty
    // list.
    std::optional<ProviderEvent> operator()(QwenServerEvent::Ignored&) const { return std::nullopt; }
  };
  return std::visit(Convert{}, event.value);
}

}  // namespace kelvra::providers
