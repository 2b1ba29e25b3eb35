/*
 * Builds the client's JSON messages and reads the server's in two stages: parse_openai_event()
 * sorts a text by its "type", and openai_provider_events() maps the result to the events the
 * reader sends on. Nothing is kept between calls. Text that is malformed or of an unknown type
 * becomes Ignored and yields no event.
 */
#include "providers/openai/openai_messages.h"

#include <algorithm>

#include "base/base64.h"
#include "providers/provider_kind.h"
#include "providers/service_json.h"
#include "providers/translation_provider.h"

namespace kelvra::providers {
namespace {

using nlohmann::json;

constexpr std::uint32_t openai_rate_hz = 24'000;

// The text member `delta` of a top-level object, when there is one.
std::optional<std::string> delta_text(const json& event) {
  if (!event.is_object()) return std::nullopt;
  auto delta = event.find("delta");
  if (delta == event.end() || !delta->is_string()) return std::nullopt;
  return delta->get<std::string>();
}

}  // namespace

bool is_openai_target_language(std::string_view code) {
  return std::find(openai_target_languages.begin(), openai_target_languages.end(), code) !=
         openai_target_languages.end();
}

std::string openai_default_endpoint(std::string_view host) {
  return "wss://" + std::string(host) + "/v1/realtime/translations?model=" + std::string(openai_model_id);
}

bool names_other_openai_model(std::string_view url) {
  // A plain substring search over the whole URL, so a longer model name that starts with either of
  // these matches too. "gpt-realtime-translate" contains neither.
  return url.find("gpt-realtime-2.1") != std::string_view::npos || url.find("gpt-live-1") != std::string_view::npos;
}

json openai_update_message(std::string_view target_language) {
  // Each inner brace pair of a string and a value becomes an object member. For "es" the dump is
  // {"session":{"audio":{"output":{"language":"es"}}},"type":"session.update"}.
  return json{{"session", {{"audio", {{"output", {{"language", target_language}}}}}}}, {"type", "session.update"}};
}

// assign() drops the previous batch, so one buffer can serve every call. The bytes 01 02 03 give
// {"audio":"AQID","type":"session.input_audio_buffer.append"}; "audio" stays before "type" to
// match dump()'s key order.
void write_openai_append_message(std::span<const std::uint8_t> pcm, std::string& message) {
  // What dump() makes of the document, without building one: Base64 needs
  // no escaping.
  message.assign(R"({"audio":")");
  base64_encode_append(pcm, message);
  message.append(R"(","type":"session.input_audio_buffer.append"})");
}

std::string openai_append_message(std::span<const std::uint8_t> pcm) {
  std::string message;
  write_openai_append_message(pcm, message);
  return message;
}

// writer_parameters_for() looks for this type in the closing message, so changing it would also
// change the batch size and idle period.
json openai_close_message() { return json{{"type", "session.close"}}; }

OpenAiServerEvent parse_openai_event(std::string_view text) {
  const json event = parse_service_json(text);
  if (event.is_discarded() || !event.is_object()) return {OpenAiServerEvent::Ignored{}};
  auto type_member = event.find("type");
  if (type_member == event.end() || !type_member->is_string()) return {OpenAiServerEvent::Ignored{}};
  // A reference into `event`, which must outlive it; get_ref() throws on a non-string, hence the
  // check above.
  const std::string& type = type_member->get_ref<const std::string&>();

  // Keeps the raw text, which becomes the Failed text; the key in it is hidden later through
  // JsonSessionHooks::secret.
  if (type == "error") return {OpenAiServerEvent::Error{std::string(text)}};
  if (type == "session.closed") return {OpenAiServerEvent::Closed{}};
  if (type == "session.output_audio.delta") {
    auto delta = delta_text(event);
    auto pcm = delta ? base64_decode(*delta) : std::nullopt;
    // A missing delta or invalid Base64 still gives an Audio event, with no bytes.
    return {OpenAiServerEvent::Audio{pcm.value_or(std::vector<std::uint8_t>{})}};
  }
  const bool input = type == "session.input_transcript.delta";
  if (input || type == "session.output_transcript.delta") {
    auto delta = delta_text(event);
    // Empty deltas are dropped, so a Transcript always carries text.
    if (!delta || delta->empty()) return {OpenAiServerEvent::Ignored{}};
    return {OpenAiServerEvent::Transcript{std::move(*delta), !input}};
  }
  return {OpenAiServerEvent::Ignored{}};
}

std::vector<ProviderEvent> openai_provider_events(std::string_view text) {
  OpenAiServerEvent parsed = parse_openai_event(text);
  std::vector<ProviderEvent> events;
  if (auto* audio = std::get_if<OpenAiServerEvent::Audio>(&parsed.value)) {
    events.push_back({ProviderEvent::Audio{make_audio_frame(std::move(audio->pcm), openai_rate_hz)}});
  } else if (auto* transcript = std::get_if<OpenAiServerEvent::Transcript>(&parsed.value)) {
    events.push_back(
        {ProviderEvent::Transcript{std::move(transcript->text), transcript->translated, TranscriptStage::Delta}});
  } else if (std::holds_alternative<OpenAiServerEvent::Closed>(parsed.value)) {
    // Ended, like Failed below, stops the reader once it is sent.
    events.push_back({ProviderEvent::Ended{}});
  } else if (auto* error = std::get_if<OpenAiServerEvent::Error>(&parsed.value)) {
    events.push_back({ProviderEvent::Failed{std::move(error->text)}});
  }
  return events;
}

}  // namespace kelvra::providers
