#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "providers/provider_event.h"

namespace kelvra::providers {

// The 79 accepted target codes, compared as whole texts (letter case counts).
inline constexpr std::array<std::string_view, 79> gemini_target_languages = {
    "en", "zh-Hans", "zh-Hant", "af", "ak", "sq", "am", "ar", "hy", "az", "eu", "be", "bn", "bg",
    "my", "ca", "hr", "cs", "da", "nl", "et", "fil", "fi", "fr", "gl", "ka", "de", "el",
    "gu", "ha", "he", "hi", "hu", "is", "id", "it", "ja", "jv", "kn", "kk", "km", "rw",
    "ko", "lo", "lv", "lt", "mk", "ms", "ml", "mr", "mn", "ne", "no", "nb", "fa", "pl",
    "pt-BR", "pt-PT", "pa", "ro", "ru", "sr", "sd", "si", "sk", "sl", "es", "su", "sw", "sv",
    "ta", "te", "th", "tr", "uk", "ur", "uz", "vi", "zu",
};
bool is_gemini_target_language(std::string_view code);

inline constexpr std::string_view gemini_default_host = "generativelanguage.googleapis.com";
// The live endpoint on `host` with the key percent-encoded in its `key`
// query member, so no character of the key can change the request.
std::string gemini_endpoint_url(std::string_view host, std::string_view key);

// Client messages; dump() gives them compact with keys in byte order.
nlohmann::json gemini_setup_message(std::string_view target_language);
// The writer's message for one PCM batch, also written into a kept buffer.
std::string gemini_audio_message(std::span<const std::uint8_t> pcm);
void write_gemini_audio_message(std::span<const std::uint8_t> pcm, std::string& message);

// How a text received while waiting for the setup's answer reads.
enum class GeminiSetupReply { Complete, Error, Other };
// Complete: a top-level object with `setupComplete`; Error: one with a
// top-level `error` member instead; anything else is Other.
GeminiSetupReply gemini_setup_reply(std::string_view text);

// One result read from a streaming server message.
struct GeminiServerMessage {
  struct Audio {
    std::vector<std::uint8_t> pcm;  // 24 kHz 16-bit mono
  };
  struct Transcript {
    std::string text;
    bool translated = false;  // the translation, not the source speech
  };
  struct Notice {
    std::string text;  // "goAway"
  };
  std::variant<Audio, Transcript, Notice> value;
};
// The model-turn parts read from one message; genuine messages carry a few,
// and the rest of a longer list is dropped.
inline constexpr std::size_t gemini_message_parts_max = 64;

// Everything one server message carries, in the order the message holds it:
// a top-level `goAway` member; then, inside `serverContent`, the non-empty
// source and translation transcripts and each of the first
// gemini_message_parts_max model-turn parts whose inline data is valid padded
// Base64. Texts that are not JSON objects, or nest too deeply
// (providers/service_json.h), give nothing.
std::vector<GeminiServerMessage> parse_gemini_message(std::string_view text);
// The same as the reader's events.
std::vector<ProviderEvent> gemini_provider_events(std::string_view text);

}  // namespace kelvra::providers
