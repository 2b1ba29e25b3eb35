/*
 * Builds the texts a live session sends and turns the ones it receives into provider events. Going
 * up, the endpoint URL and the setup document are made while the session starts, and audio
 * messages are then written straight into a buffer the caller keeps. Coming down,
 * gemini_setup_reply sorts the texts that arrive before the setup is answered; later ones go
 * through parse_gemini_message, whose results gemini_provider_events converts one for one. No
 * state is kept between calls, so each message is read on its own.
 */
#include "providers/gemini/gemini_messages.h"

#include <algorithm>

#include <boost/url/encode.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>

#include "base/base64.h"
#include "providers/provider_kind.h"
#include "providers/service_json.h"

namespace kelvra::providers {
namespace {

using nlohmann::json;
// Keeps the members in the order the service wrote them.
using ordered = nlohmann::ordered_json;

constexpr std::string_view live_path = "/ws/google.ai.generativelanguage.v1beta.GenerativeService.BidiGenerateContent";
// Stamped on each audio event as it is; the rate is not read from the message.
constexpr std::uint32_t gemini_output_rate_hz = 24'000;

// The non-empty text member `text` of a transcription object.
const std::string* transcription_text(const ordered& transcription) {
  if (!transcription.is_object()) return nullptr;
  auto text = transcription.find("text");
  if (text == transcription.end() || !text->is_string() || text->get_ref<const std::string&>().empty()) return nullptr;
  // Points into the parsed document, so the text must be copied before that document goes.
  return &text->get_ref<const std::string&>();
}

// Appends one Audio result per usable part. A part of the wrong shape or with bad Base64 is
// skipped alone, and those after it are still read.
void read_model_turn(const ordered& turn, std::vector<GeminiServerMessage>& results) {
  if (!turn.is_object()) return;
  auto parts = turn.find("parts");
  if (parts == turn.end() || !parts->is_array()) return;
  // Skipped parts count towards the limit as well: of 70 parts, indexes 0 to 63 are looked at and
  // the last 6 are not, even if the first 64 held no audio.
  const std::size_t taken = std::min(parts->size(), gemini_message_parts_max);
  for (std::size_t index = 0; index < taken; ++index) {
    const ordered& part = (*parts)[index];
    if (!part.is_object()) continue;
    auto inline_data = part.find("inlineData");
    if (inline_data == part.end() || !inline_data->is_object()) continue;
    auto data = inline_data->find("data");
    if (data == inline_data->end() || !data->is_string()) continue;
    auto pcm = base64_decode(data->get_ref<const std::string&>());
    if (pcm) results.push_back({GeminiServerMessage::Audio{std::move(*pcm)}});
  }
}

void read_server_content(const ordered& content, std::vector<GeminiServerMessage>& results) {
  if (!content.is_object()) return;
  // Walked rather than looked up by name, so that results keep the service's order. A sorted json
  // object would put inputTranscription before modelTurn whatever the service wrote.
  for (auto member = content.begin(); member != content.end(); ++member) {
    const bool input = member.key() == "inputTranscription";
    if (input || member.key() == "outputTranscription") {
      if (const std::string* text = transcription_text(member.value())) {
        results.push_back({GeminiServerMessage::Transcript{*text, !input}});
      }
    } else if (member.key() == "modelTurn") {
      read_model_turn(member.value(), results);
    }
  }
}

}  // namespace

bool is_gemini_target_language(std::string_view code) {
  return std::find(gemini_target_languages.begin(), gemini_target_languages.end(), code) !=
         gemini_target_languages.end();
}

std::string gemini_endpoint_url(std::string_view host, std::string_view key) {
  // Everything outside the unreserved set is encoded: a key "a+b&c" becomes "a%2Bb%26c". The host
  // goes in as written.
  return "wss://" + std::string(host) + std::string(live_path) + "?key=" +
         boost::urls::encode(key, boost::urls::unreserved_chars);
}

json gemini_setup_message(std::string_view target_language) {
  // The service takes translationConfig inside generationConfig and refuses
  // unknown top-level members of the setup.
  return json{{"setup",
               {{"generationConfig",
                 {{"responseModalities", json::array({"AUDIO"})},
                  {"translationConfig", {{"echoTargetLanguage", false}, {"targetLanguageCode", target_language}}}}},
                {"inputAudioTranscription", json::object()},
                {"model", "models/" + std::string(gemini_model_id)},
                {"outputAudioTranscription", json::object()}}}};
}

// Replaces what `message` held, so one string can serve batch after batch and reuse its storage. A
// batch of 3,200 bytes becomes 4,268 Base64 characters between the two fixed pieces.
void write_gemini_audio_message(std::span<const std::uint8_t> pcm, std::string& message) {
  // What dump() makes of the document, without building one: Base64 needs
  // no escaping.
  message.assign(R"({"realtimeInput":{"audio":{"data":")");
  base64_encode_append(pcm, message);
  // The first quote ends the data text; the three braces close audio, realtimeInput and the whole
  // object.
  message.append(R"(","mimeType":"audio/pcm;rate=16000"}}})");
}

std::string gemini_audio_message(std::span<const std::uint8_t> pcm) {
  std::string message;
  write_gemini_audio_message(pcm, message);
  return message;
}

GeminiSetupReply gemini_setup_reply(std::string_view text) {
  const json reply = parse_service_json(text);
  if (reply.is_discarded() || !reply.is_object()) return GeminiSetupReply::Other;
  // Only the member's presence counts, not its value, and it wins over an `error` in the same
  // object.
  if (reply.contains("setupComplete")) return GeminiSetupReply::Complete;
  if (reply.contains("error")) return GeminiSetupReply::Error;
  return GeminiSetupReply::Other;
}

std::vector<GeminiServerMessage> parse_gemini_message(std::string_view text) {
  std::vector<GeminiServerMessage> results;
  const ordered message = parse_service_json_ordered(text);
  if (message.is_discarded() || !message.is_object()) return results;
  for (auto member = message.begin(); member != message.end(); ++member) {
    if (member.key() == "goAway") {
      results.push_back({GeminiServerMessage::Notice{std::string(notice_go_away)}});
    } else if (member.key() == "serverContent") {
      read_server_content(member.value(), results);
    }
  }
  return results;
}

std::vector<ProviderEvent> gemini_provider_events(std::string_view text) {
  std::vector<ProviderEvent> events;
  // The returned vector lives until the loop ends, so PCM and texts can be moved out of it instead
  // of copied.
  for (GeminiServerMessage& result : parse_gemini_message(text)) {
    if (auto* audio = std::get_if<GeminiServerMessage::Audio>(&result.value)) {
      events.push_back({ProviderEvent::Audio{make_audio_frame(std::move(audio->pcm), gemini_output_rate_hz)}});
    } else if (auto* transcript = std::get_if<GeminiServerMessage::Transcript>(&result.value)) {
      events.push_back(
          {ProviderEvent::Transcript{std::move(transcript->text), transcript->translated, TranscriptStage::Final}});
    } else {
      // std::get throws on any other alternative, so a new kind of result needs its own branch
      // before this one.
      events.push_back({ProviderEvent::Notice{std::move(std::get<GeminiServerMessage::Notice>(result.value).text)}});
    }
  }
  return events;
}

}  // namespace kelvra::providers
