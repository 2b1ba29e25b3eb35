/*
 * Turns a language selection into the lists, indices and flags the main window shows, by one of
 * two paths. Qwen gets four route chips, each an index into its source or target list; another
 * service gets one list of source languages whose two sides limit each other. Row numbers are
 * positions in the chosen service's list, so names, codes and indices must come from the same
 * service. Each path clears the other's layout flag before setting its own, so neither leaves both
 * true.
 */
#include "api/meeting_language_models.h"

#include <algorithm>

#include "api/main_window.h"
#include "base/check.h"

namespace kelvra::api {
namespace {

constexpr ProviderKind qwen_service = ProviderKind::QwenLiveTranslate;

int index_in(std::span<const std::string_view> codes, std::string_view code) {
  const auto found = std::find(codes.begin(), codes.end(), code);
  return found == codes.end() ? -1 : static_cast<int>(found - codes.begin());
}

// A missing value gives 0, not the -1 of index_in, so the result is a usable position but does not
// prove that the value is in the list.
int position_in(const IntList& values, int value) {
  const auto found = std::find(values.begin(), values.end(), value);
  return found == values.end() ? 0 : static_cast<int>(found - values.begin());
}

TextList native_names(std::span<const std::string_view> codes) {
  TextList names;
  for (const auto code : codes) {
    const LanguageInfo* info = find_language(code);
    KELVRA_CHECK(info != nullptr, "catalogued Qwen language");
    names.emplace_back(info->native_name);
  }
  return names;
}

int route_index(std::span<const std::string_view> codes, std::string_view code) {
  const int index = index_in(codes, code);
  KELVRA_CHECK(index >= 0, "resolved Qwen route");
  return index;
}

void set_language_bar_models(MainWindow& window, ProviderKind service, bool pair_rule, const LanguagePair& selection) {
  window.set_four_chip_layout(false);
  const std::string first(selection.speak_source());
  const std::string second(selection.speak_target());
  const auto codes = source_languages(service);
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
    const LanguageInfo* info = find_language(code);
    KELVRA_CHECK(info != nullptr, "catalogued speech language");
    const int row = static_cast<int>(i);
    // Both choices start at -1, which marks the row as not choosable on that side; the tests below
    // replace it with the row number.
    MeetingLanguageRow entry{std::string(info->chinese_name), std::string(code), std::string(info->english_name),
                             std::string(info->native_name), -1, -1};
    // A row equal to the other side's language stays choosable, so that
    // choosing it can swap the two.
    if (code == second || pair_supported_both_ways(service, pair_rule, code, second)) entry.speak_choice = row;
    if (code == first || pair_supported_both_ways(service, pair_rule, code, first)) entry.other_choice = row;
    if (entry.speak_choice != -1) speak_choices.push_back(row);
    if (entry.other_choice != -1) other_choices.push_back(row);
    speak_selectable.push_back(entry.speak_choice != -1);
    other_selectable.push_back(entry.other_choice != -1);
    names.push_back(entry.native_name);
    // The third chip starts after an extra gap of 36. If the first two chips each take 55, the
    // offsets are 34, 89 and 180, the last being 34 + 110 + 36.
    if (i == 2) x += 36;
    chip_offsets.push_back(x);
    const auto& label = english ? entry.english_name : entry.chinese_name;
    // A chip whose label differs from the native name gets 55 of width, one where they are the
    // same gets 40.
    x += label != entry.native_name ? 55 : 40;
    // The move has to come last, because `label` refers to a string inside `entry`.
    rows.push_back(std::move(entry));
  }
  window.set_language_list_mode(true);
  const int speak_index = index_in(codes, first);
  const int pair_index = index_in(codes, second);

  window.set_source_language_row(speak_index);
  window.set_language_pair_index(pair_index);
  // A position counts within the choosable rows only, unlike the row indices set just above. With
  // choices 0, 2 and 5, row 5 is at position 2.
  window.set_source_language_position(position_in(speak_choices, speak_index));
  window.set_target_language_position(position_in(other_choices, pair_index));
  window.set_aux_number_list(std::move(chip_offsets));
  window.set_speak_input_language_code(first);
  window.set_speak_output_language_code(second);
  window.set_language_native_names(std::move(names));
  window.set_speak_language_selectable(std::move(speak_selectable));
  window.set_other_language_selectable(std::move(other_selectable));
  window.set_language_pair_options(std::move(rows));
  window.set_speak_language_choices(std::move(speak_choices));
  window.set_other_language_choices(std::move(other_choices));
}

}  // namespace

void set_meeting_language_models(MainWindow& window, ProviderKind service, bool pair_rule,
                                 const LanguagePair& selection) {
  if (service == qwen_service) {
    set_qwen_route_models(window, selection);
    return;
  }
  set_language_bar_models(window, service, pair_rule, selection);
}

void set_qwen_route_models(MainWindow& window, const LanguagePair& selection) {
  window.set_language_list_mode(false);
  window.set_language_picker_open(false);
  window.set_language_picker_side(-1);
  const auto sources = source_languages(qwen_service);
  const auto targets = target_languages(qwen_service);
  window.set_input_language_rows(native_names(sources));
  window.set_output_language_rows(native_names(targets));
  // Chips 0 and 2 index the source list, chips 1 and 3 the target list, so the same language can
  // have different numbers in the two. A code missing from its list fails the check in
  // route_index.
  window.set_language_chip_rows({route_index(sources, selection.speak_source()),
                                 route_index(targets, selection.speak_target()),
                                 route_index(sources, selection.listen_from()),
                                 route_index(targets, selection.listen_to())});
  window.set_language_chip_codes({std::string(selection.speak_source()), std::string(selection.speak_target()),
                                  std::string(selection.listen_from()), std::string(selection.listen_to())});
  window.set_speak_input_language_code(std::string(selection.speak_source()));
  window.set_speak_output_language_code(std::string(selection.speak_target()));
  // Set last, so that the four-chip layout comes on when its rows, indices and codes are already
  // in place.
  window.set_four_chip_layout(true);
}

}  // namespace kelvra::api
