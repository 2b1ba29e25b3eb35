/*
 * Maps each service to its names, model, audio rates and sending interval. The functions keep no
 * state, and the returns after the switches give Doubao's entry for a value outside the
 * enumerators. A new service needs a look at the two rate functions as well, because their
 * conditionals give it a default rate without a compiler warning.
 */
#include "providers/provider_kind.h"

#include "api/service_catalog.h"

namespace kelvra::providers {

std::string_view provider_kind_name(ProviderKind kind) {
  switch (kind) {
    case ProviderKind::DoubaoAst: return "DoubaoAst";
    case ProviderKind::GeminiLiveTranslate: return "GeminiLiveTranslate";
    case ProviderKind::OpenAiTranslate: return "OpenAiTranslate";
    case ProviderKind::QwenLiveTranslate: return "QwenLiveTranslate";
  }
  return "DoubaoAst";
}

ProviderKind provider_kind_from_service_name(std::string_view name) {
  for (std::size_t index = 0; index < api::service_catalog.size(); ++index) {
    // The position in the catalog is what selects the kind, so the catalog's order must agree with
    // service_kind_from_index. The comparison is exact: "Gemini" does not match "gemini" and falls
    // through to Doubao.
    if (api::service_catalog[index].setting == name) return api::service_kind_from_index(static_cast<int>(index));
  }
  return ProviderKind::DoubaoAst;
}

std::string_view provider_service_name(ProviderKind kind) { return api::service_names(kind).setting; }

std::string_view provider_model_id(ProviderKind kind) {
  switch (kind) {
    case ProviderKind::DoubaoAst: return doubao_model_id;
    case ProviderKind::GeminiLiveTranslate: return gemini_model_id;
    case ProviderKind::OpenAiTranslate: return openai_model_id;
    case ProviderKind::QwenLiveTranslate: return qwen_model_id;
  }
  return doubao_model_id;
}

std::uint32_t input_sample_rate(ProviderKind kind) {
  return kind == ProviderKind::OpenAiTranslate ? 24'000 : 16'000;
}

// Not the mirror of input_sample_rate: Gemini and Qwen take 16 kHz and answer at 24 kHz, so a
// buffer sized for one direction does not fit the other.
std::uint32_t output_sample_rate(ProviderKind kind) {
  return kind == ProviderKind::DoubaoAst ? 16'000 : 24'000;
}

// With the input rate this gives the samples per tick: 80 ms at 16 kHz is 1280 for Doubao, 200 ms
// at 24 kHz is 4800 for OpenAI.
std::chrono::milliseconds audio_tick(ProviderKind kind) {
  switch (kind) {
    case ProviderKind::DoubaoAst: return std::chrono::milliseconds(80);
    case ProviderKind::OpenAiTranslate: return std::chrono::milliseconds(200);
    case ProviderKind::GeminiLiveTranslate:
    case ProviderKind::QwenLiveTranslate: return std::chrono::milliseconds(100);
  }
  return std::chrono::milliseconds(80);
}

}  // namespace kelvra::providers
