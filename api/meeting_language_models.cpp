#include "api/meeting_language_models.h"

#include <algorithm>

#include "api/main_window.h"
#include "base/check.h"

namespace kelvra::api {
namespace {

constexpr std::string_view doubao_languages[] = {"zh", "en"};
constexpr std::string_view gemini_languages[] = {
    "en", "zh-Hans", "zh-Hant", "af", "ak", "sq", "am", "ar", "hy", "az", "eu", "be", "bn", "bg", "my", "ca",
    "hr", "cs",      "da",      "nl", "et", "fil", "fi", "fr", "gl", "ka", "de", "el", "gu", "ha", "he", "hi",
    "hu", "is",      "id",      "it", "ja", "jv",  "kn", "kk", "km", "rw", "ko", "lo", "lv", "lt", "mk", "ms",
    "ml", "mr",      "mn",      "ne", "no", "nb",  "fa", "pl", "pt-BR", "pt-PT", "pa", "ro", "ru", "sr", "sd",
    "si", "sk",      "sl",      "es", "su", "sw",  "sv", "ta", "te", "th", "tr", "uk", "ur", "uz", "vi", "zu"};
constexpr std::string_view openai_languages[] = {"en", "zh", "es", "pt", "fr", "ja", "ru",
                                                 "de", "ko", "hi", "id", "vi", "it"};
constexpr std::string_view qwen_languages[] = {
    "zh", "en", "ar", "de",  "fr", "es", "pt", "id", "it", "ko", "ru", "th", "vi", "ja", "tr",
    "hi", "ms", "nl", "ur",  "nb", "sv", "da", "he", "fi", "pl", "is", "cs", "fil", "fa", "yue",
    "el", "af", "ast", "be", "bg", "bn", "bs", "ca", "ceb", "et", "gl", "gu", "hr", "hu", "jv",
    "kk", "kn", "ky",  "lv", "mk", "ml", "mr", "pa", "ro", "sk", "sl", "sw", "tg", "az", "uk"};
constexpr std::size_t qwen_target_count = 29;

static_assert(std::size(gemini_languages) == 79);
static_assert(std::size(openai_languages) == 13);
static_assert(std::size(qwen_languages) == 60);

int index_in(std::span<const std::string_view> codes, std::string_view code) {
  const auto found = std::find(codes.begin(), codes.end(), code);
  return found == codes.end() ? -1 : static_cast<int>(found - codes.begin());
}

int position_in(const IntList& values, int value) {
  const auto found = std::find(values.begin(), values.end(), value);
  return found == values.end() ? 0 : static_cast<int>(found - values.begin());
}

// The user's and the other side's language of a language-bar selection.
std::pair<std::string, std::string> pair_codes(const MeetingLanguageSelection& selection) {
  struct Visitor {
    std::pair<std::string, std::string> operator()(const ZhToEn&) const { return {"zh", "en"}; }
    std::pair<std::string, std::string> operator()(const EnToZh&) const { return {"en", "zh"}; }
    std::pair<std::string, std::string> operator()(const LanguagePairChoice& pair) const {
      return {pair.first, pair.second};
    }
    std::pair<std::string, std::string> operator()(const QwenRoutes& routes) const {
      return {routes.speak_input, routes.speak_output};
    }
  };
  return std::visit(Visitor{}, selection);
}

QwenRoutes route_codes(const MeetingLanguageSelection& selection) {
  struct Visitor {
    QwenRoutes operator()(const ZhToEn&) const { return {"zh", "en", "en", "zh"}; }
    QwenRoutes operator()(const EnToZh&) const { return {"en", "zh", "zh", "en"}; }
    QwenRoutes operator()(const LanguagePairChoice& pair) const {
      return {pair.first, pair.second, pair.second, pair.first};
    }
    QwenRoutes operator()(const QwenRoutes& routes) const { return routes; }
  };
  return std::visit(Visitor{}, selection);
}

TextList native_names(std::span<const std::string_view> codes, const LanguageCatalog& catalog) {
  TextList names;
  for (const auto code : codes) {
    const auto record = catalog.find_language(code);
    KELVRA_CHECK(record.has_value(), "catalogued Qwen language");
    names.push_back(record->native_name);
  }
  return names;
}

int route_index(std::span<const std::string_view> codes, std::string_view code) {
  const int index = index_in(codes, code);
  KELVRA_CHECK(index >= 0, "resolved Qwen route");
  return index;
}

void set_language_bar_models(MainWindow& window, int service, bool pair_rule,
                             const MeetingLanguageSelection& selection, const LanguageCatalog& catalog) {
  window.set_four_chip_layout(false);
  const auto [first, second] = pair_codes(selection);
  const auto codes = service_speech_languages(service);
  const bool english = window.get_ui_english();

  MeetingLanguageRows rows;
  IntList speak_choices;
  IntList other_choices;
  BoolList speak_selectable;
  BoolList other_selectable;
  TextList names;
  FloatList chip_offsets;
  float x = 34;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const auto code = codes[i];
    const auto record = catalog.find_language(code);
    KELVRA_CHECK(record.has_value(), "catalogued speech language");
    const int row = static_cast<int>(i);
    MeetingLanguageRow entry{record->chinese_name, std::string(code), record->english_name, record->native_name, -1,
                             -1};
    // A row equal to the other side's language stays choosable, so that
    // choosing it can swap the two.
    if (code == second || catalog.languages_equivalent(service, pair_rule, code, second)) entry.speak_choice = row;
    if (code == first || catalog.languages_equivalent(service, pair_rule, code, first)) entry.other_choice = row;
    if (entry.speak_choice != -1) speak_choices.push_back(row);
    if (entry.other_choice != -1) other_choices.push_back(row);
    speak_selectable.push_back(entry.speak_choice != -1);
    other_selectable.push_back(entry.other_choice != -1);
    names.push_back(entry.native_name);
    if (i == 2) x += 36;
    chip_offsets.push_back(x);
    const auto& label = english ? entry.english_name : entry.chinese_name;
    x += label != entry.native_name ? 55 : 40;
    rows.push_back(std::move(entry));
  }
  window.set_language_list_mode(true);
  const int speak_index = index_in(codes, first);
  const int pair_index = index_in(codes, second);

  window.set_source_language_row(speak_index);
  window.set_language_pair_index(pair_index);
  window.set_source_language_position(position_in(speak_choices, speak_index));
  window.set_target_language_position(position_in(other_choices, pair_index));
  window.set_aux_number_list(std::move(chip_offsets));
  window.set_speak_input_language_code(first);
  window.set_speak_output_language_code(second);
  window.set_aux_text_list(std::move(names));
  window.set_flag_list_b(std::move(speak_selectable));
  window.set_flag_list_a(std::move(other_selectable));
  window.set_language_pair_options(std::move(rows));
  window.set_index_list_b(std::move(speak_choices));
  window.set_index_list_a(std::move(other_choices));
}

}  // namespace

std::span<const std::string_view> service_speech_languages(int service) {
  switch (service) {
    case 0:
      return doubao_languages;
    case 1:
      return gemini_languages;
    case 2:
      return openai_languages;
    default:
      break;
  }
  fail_invariant(__FILE__, __LINE__, "a language-bar service is 0, 1 or 2");
}

std::span<const std::string_view> qwen_source_languages() { return qwen_languages; }

std::span<const std::string_view> qwen_target_languages() {
  return std::span<const std::string_view>(qwen_languages).first(qwen_target_count);
}

void set_meeting_language_models(MainWindow& window, int service, bool pair_rule,
                                 const MeetingLanguageSelection& selection, const LanguageCatalog& catalog) {
  if (service == 3) {
    set_qwen_route_models(window, selection, catalog);
    return;
  }
  set_language_bar_models(window, service, pair_rule, selection, catalog);
}

void set_qwen_route_models(MainWindow& window, const MeetingLanguageSelection& selection,
                           const LanguageCatalog& catalog) {
  window.set_language_list_mode(false);
  window.set_language_picker_open(false);
  window.set_language_picker_side(-1);
  const auto routes = route_codes(selection);
  window.set_input_language_rows(native_names(qwen_source_languages(), catalog));
  window.set_output_language_rows(native_names(qwen_target_languages(), catalog));
  window.set_language_chip_rows({route_index(qwen_source_languages(), routes.speak_input),
                                 route_index(qwen_target_languages(), routes.speak_output),
                                 route_index(qwen_source_languages(), routes.listen_input),
                                 route_index(qwen_target_languages(), routes.listen_output)});
  window.set_language_chip_codes({routes.speak_input, routes.speak_output, routes.listen_input, routes.listen_output});
  window.set_speak_input_language_code(routes.speak_input);
  window.set_speak_output_language_code(routes.speak_output);
  window.set_four_chip_layout(true);
}

}  // namespace kelvra::api
