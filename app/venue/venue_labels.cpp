#include "app/venue/venue_labels.h"

#include "api/language_table.h"
#include "api/qwen_voices.h"
#include "app/venue/venue_settings.h"

namespace kelvra::app {

std::string venue_language_label(const std::string& code, bool english) {
  // The table's row for "自动识别" reads "Detect automatically".
  if (code == "auto") return english ? "Auto detect" : "自动识别";
  if (const api::LanguageInfo* language = api::find_language(code)) return std::string(language->native_name);
  return code;
}

std::string venue_model_label(const VenueSettings& venue) {
  std::string model;
  switch (venue_output_provider_kind(venue)) {
    case providers::ProviderKind::QwenLiveTranslate: model = api::qwen_live_translate_model; break;
    case providers::ProviderKind::GeminiLiveTranslate: model = "gemini-3.5-live-translate-preview"; break;
    case providers::ProviderKind::OpenAiTranslate: model = "gpt-realtime-translate"; break;
    case providers::ProviderKind::DoubaoAst: model = "Doubao AST 2.0"; break;
  }
  return model;
}

}  // namespace kelvra::app
