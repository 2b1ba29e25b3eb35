#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace kelvra::providers {

// The four services, in their fixed byte order.
enum class ProviderKind : std::uint8_t {
  DoubaoAst = 0,
  GeminiLiveTranslate = 1,
  OpenAiTranslate = 2,
  QwenLiveTranslate = 3,
};

// The kind's display name, used in texts.
std::string_view provider_kind_name(ProviderKind kind);

// Any byte other than 1, 2 and 3 means Doubao.
ProviderKind provider_kind_from_byte(std::uint8_t value);

// "gemini", "openai" and "qwen" name their services; anything else is Doubao.
ProviderKind provider_kind_from_service_name(std::string_view name);

// The service's name as settings and relay addresses spell it: "doubao",
// "gemini", "openai" or "qwen".
std::string_view provider_service_name(ProviderKind kind);

// The rate `send_audio` requires.
std::uint32_t input_sample_rate(ProviderKind kind);
// The rate of the translated audio a session produces.
std::uint32_t output_sample_rate(ProviderKind kind);
// How often the service expects audio.
std::chrono::milliseconds audio_tick(ProviderKind kind);

}  // namespace kelvra::providers
