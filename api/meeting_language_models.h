#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "api/language_catalog.h"

namespace kelvra::api {

class MainWindow;

// The meeting's language choice as the settings hold it.
struct ZhToEn {};
struct EnToZh {};
struct LanguagePairChoice {
  std::string first;   // the user's language
  std::string second;  // the other side's language
};
struct QwenRoutes {
  std::string speak_input;
  std::string speak_output;
  std::string listen_input;
  std::string listen_output;
};
using MeetingLanguageSelection = std::variant<ZhToEn, EnToZh, LanguagePairChoice, QwenRoutes>;

// Speech-language codes of a service (0 Doubao, 1 Gemini, 2 OpenAI); a code's
// position is its row in the window's models.
std::span<const std::string_view> service_speech_languages(int service);
std::span<const std::string_view> qwen_source_languages();  // 60 codes
std::span<const std::string_view> qwen_target_languages();  // the first 29 of them

// Fills the window's language-bar models (services 0-2) or, for service 3,
// does exactly what set_qwen_route_models does. UI thread. Every code of the
// service lists must be in the catalog and the selection's codes must come
// from these lists (the caller validates them); anything else is a
// programming error that ends the program. Afterwards exactly one of
// `four_chip_layout` (Qwen routes) and `language_list_mode` (language bar) is
// true.
void set_meeting_language_models(MainWindow& window, int service, bool pair_rule,
                                 const MeetingLanguageSelection& selection, const LanguageCatalog& catalog);

// Fills the window's Qwen four-route models.
void set_qwen_route_models(MainWindow& window, const MeetingLanguageSelection& selection,
                           const LanguageCatalog& catalog);

}  // namespace kelvra::api
