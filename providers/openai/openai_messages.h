#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "providers/provider_event.h"
#include "providers/session_update_handshake.h"

namespace kelvra::providers {

// The thirteen target codes the translation service accepts, compared exactly.
inline constexpr std::array<std::string_view, 13> openai_target_languages = {
    "en", "zh", "es", "pt", "fr", "ja", "ru", "de", "ko", "hi", "id", "vi", "it",
};
bool is_openai_target_language(std::string_view code);

inline constexpr std::string_view openai_default_host = "api.openai.com";
// "wss://" + host + "/v1/realtime/translations?model=gpt-realtime-translate"
std::string openai_default_endpoint(std::string_view host);
// An endpoint naming one of the conversation models, not the translation one.
bool names_other_openai_model(std::string_view url);

// Client messages. Serialized with dump(): compact, keys in byte order.
nlohmann::json openai_update_message(std::string_view target_language);
// The writer's message for one PCM batch, also written into a kept buffer.
std::string openai_append_message(std::span<const std::uint8_t> pcm);
void write_openai_append_message(std::span<const std::uint8_t> pcm, std::string& message);
nlohmann::json openai_close_message();

// One server event as the streaming reader sees it.
struct OpenAiServerEvent {
  struct Ignored {};
  struct Audio {
    std::vector<std::uint8_t> pcm;  // empty when the delta was missing or malformed
  };
  struct Transcript {
    std::string text;
    bool translated = false;  // output transcript
  };
  struct Closed {};
  struct Error {
    std::string text;  // the whole event as received
  };
  std::variant<Ignored, Audio, Transcript, Closed, Error> value;
};
OpenAiServerEvent parse_openai_event(std::string_view text);
// The reader's events for one server text (none, or one).
std::vector<ProviderEvent> openai_provider_events(std::string_view text);

using OpenAiHandshakePhase = SessionUpdatePhase;
// Advances the handshake on one server text; an "error" event's whole text
// in any phase.
inline std::optional<std::string> openai_handshake_step(OpenAiHandshakePhase& phase, std::string_view text) {
  return advance_session_update_handshake(phase, text);
}

}  // namespace kelvra::providers
