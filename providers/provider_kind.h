#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "api/provider_kind.h"
#include "api/qwen_voices.h"

namespace kelvra::providers {

using api::ProviderKind;

// The kind's display name, used in texts.
std::string_view provider_kind_name(ProviderKind kind);

// "gemini", "openai" and "qwen" name their services; anything else is Doubao.
ProviderKind provider_kind_from_service_name(std::string_view name);

// The service's name as settings and relay addresses spell it: "doubao",
// "gemini", "openai" or "qwen".
std::string_view provider_service_name(ProviderKind kind);

// The model each service is asked for, as usage records and labels name it.
// Doubao's address names no model, so its id is the product's name. Qwen's
// lives in api/, where saved clones are checked against it.
inline constexpr std::string_view doubao_model_id = "Doubao AST 2.0";
inline constexpr std::string_view gemini_model_id = "gemini-3.5-live-translate-preview";
inline constexpr std::string_view openai_model_id = "gpt-realtime-translate";
inline constexpr std::string_view qwen_model_id = api::qwen_live_translate_model;

std::string_view provider_model_id(ProviderKind kind);

// The rate `send_audio` requires.
std::uint32_t input_sample_rate(ProviderKind kind);
// The rate of the translated audio a session produces.
std::uint32_t output_sample_rate(ProviderKind kind);
// How often the service expects audio.
std::chrono::milliseconds audio_tick(ProviderKind kind);

}  // namespace kelvra::providers
