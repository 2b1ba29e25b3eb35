#include "api/meeting_language_models.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testing/window/fake_main_window.h"

namespace kelvra::api {
namespace {

using Record = std::vector<std::string>;

// A few real names; every other code is its own name in all three forms.
LanguageCatalog test_catalog(std::string missing = {}) {
  LanguageCatalog catalog;
  catalog.find_language = [missing](std::string_view code) -> std::optional<LanguageRecord> {
    static const std::map<std::string, LanguageRecord, std::less<>> known = {
        {"zh", {"zh", "中文", "中文", "Chinese"}},
        {"en", {"en", "English", "英语", "English"}},
        {"es", {"es", "Español", "西班牙语", "Spanish"}},
    };
    if (code == missing) return std::nullopt;
    if (auto found = known.find(code); found != known.end()) return found->second;
    return LanguageRecord{std::string(code), std::string(code), std::string(code), std::string(code)};
  };
  catalog.languages_equivalent = [](int service, bool, std::string_view first, std::string_view second) {
    // Enough of the pair rule to see it used: for Gemini "zh" is "zh-Hans".
    return service == 1 && first != second &&
           ((first == "zh" && second == "zh-Hans") || (first == "zh-Hans" && second == "zh"));
  };
  return catalog;
}

TEST(MeetingLanguageModels, DoubaoChineseToEnglishInWriteOrder) {
  testing::FakeMainWindow window;
  set_meeting_language_models(window, 0, false, ZhToEn{}, test_catalog());
  EXPECT_EQ(window.record(), (Record{
                                 "four_chip_layout=false",
                                 "language_list_mode=true",
                                 "source_language_row=0",
                                 "language_pair_index=1",
                                 "source_language_position=0",
                                 "target_language_position=0",
                                 "aux_number_list=[34, 74]",
                                 "speak_input_language_code=zh",
                                 "speak_output_language_code=en",
                                 "aux_text_list=[中文, English]",
                                 "flag_list_b=[false, true]",
                                 "flag_list_a=[true, false]",
                                 "language_pair_options=[{中文, zh, Chinese, 中文, -1, 0}, {英语, en, English, English, 1, -1}]",
                                 "index_list_b=[1]",
                                 "index_list_a=[0]",
                             }));
  EXPECT_FALSE(window.state().four_chip_layout);
  EXPECT_TRUE(window.state().language_list_mode);
}

TEST(MeetingLanguageModels, ChipWidthsFollowTheInterfaceLanguage) {
  testing::FakeMainWindow window;
  // OpenAI: en, zh, es, ... In Chinese "英语" differs from "English" (55),
  // "中文" equals its native name (40); the third chip starts 36 further on.
  set_meeting_language_models(window, 2, false, EnToZh{}, test_catalog());
  const auto chinese = window.state().aux_number_list;
  ASSERT_GE(chinese.size(), 4u);
  EXPECT_EQ(std::vector(chinese.begin(), chinese.begin() + 4), (FloatList{34, 89, 165, 220}));
  window.state().ui_english = true;
  set_meeting_language_models(window, 2, false, EnToZh{}, test_catalog());
  const auto english = window.state().aux_number_list;
  EXPECT_EQ(std::vector(english.begin(), english.begin() + 4), (FloatList{34, 74, 165, 220}));
}

TEST(MeetingLanguageModels, PairRuleAndMissingCodes) {
  testing::FakeMainWindow window;
  // Gemini has "zh-Hans", not "zh": the first code is not in the list.
  set_meeting_language_models(window, 1, false, LanguagePairChoice{"zh", "en"}, test_catalog());
  const auto& state = window.state();
  EXPECT_EQ(state.source_language_row, -1);
  EXPECT_EQ(state.source_language_position, 0);
  EXPECT_EQ(state.language_pair_index, 0);
  // "zh-Hans" is equivalent to the user's "zh", so it may be the other side.
  EXPECT_EQ(state.index_list_a, (IntList{1}));
  EXPECT_EQ(state.language_pair_options.size(), 79u);
}

TEST(MeetingLanguageModels, QwenRoutes) {
  testing::FakeMainWindow window;
  set_meeting_language_models(window, 3, false, EnToZh{}, test_catalog());
  const auto& state = window.state();
  EXPECT_EQ(state.language_chip_codes, (TextList{"en", "zh", "zh", "en"}));
  EXPECT_EQ(state.language_chip_rows, (IntList{1, 0, 0, 1}));
  EXPECT_EQ(state.input_language_rows.size(), 60u);
  EXPECT_EQ(state.output_language_rows.size(), 29u);
  EXPECT_EQ(state.output_language_rows.back(), "fa");
  EXPECT_EQ(state.language_picker_side, -1);
  EXPECT_FALSE(state.language_picker_open);
  EXPECT_EQ(state.speak_input_language_code, "en");
  EXPECT_TRUE(state.four_chip_layout);
  EXPECT_FALSE(state.language_list_mode);
  // Back to the language bar: the flags swap.
  set_meeting_language_models(window, 0, false, ZhToEn{}, test_catalog());
  EXPECT_FALSE(window.state().four_chip_layout);
  EXPECT_TRUE(window.state().language_list_mode);
  set_qwen_route_models(window, QwenRoutes{"yue", "fa", "uk", "zh"}, test_catalog());
  EXPECT_EQ(window.state().language_chip_rows, (IntList{29, 28, 59, 0}));
}

TEST(MeetingLanguageModelsDeathTest, BrokenInvariantsEndTheProgram) {
  testing::FakeMainWindow window;
  EXPECT_DEATH(set_meeting_language_models(window, 0, false, ZhToEn{}, test_catalog("en")),
               "catalogued speech language");
  EXPECT_DEATH(set_qwen_route_models(window, ZhToEn{}, test_catalog("uk")), "catalogued Qwen language");
  // "yue" is a source language only.
  EXPECT_DEATH(set_qwen_route_models(window, QwenRoutes{"zh", "yue", "en", "zh"}, test_catalog()),
               "resolved Qwen route");
}

}  // namespace
}  // namespace kelvra::api
