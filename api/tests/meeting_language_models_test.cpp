/*
 * Checks what the window is given when a service and language pair are chosen: list rows, chip
 * positions, choices and layout flags. Doubao, OpenAI and Gemini are tested through a language
 * bar, Qwen through four chips that index separate input and output lists. The fake window keeps
 * both the order of writes and the last state, and the tests use whichever shows the rule. Calls
 * on one window build on each other, so a later call also shows that earlier values are replaced.
 */
#include "api/meeting_language_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/window/fake_main_window.h"

namespace kelvra::api {
namespace {

using Record = std::vector<std::string>;

// The text must parse, since the optional is dereferenced unchecked.
LanguagePair pair(std::string_view text) { return *parse_language_pair(text); }

TEST(MeetingLanguageModels, DoubaoChineseToEnglishInWriteOrder) {
  testing::FakeMainWindow window;
  set_meeting_language_models(window, ProviderKind::DoubaoAst, false, LanguagePair::zh_en());
  // zh is row 0 and en row 1 of this two-row list. The second chip starts at 74, which is 34 plus
  // the 40 of a chip whose label equals the native name.
  EXPECT_EQ(window.record(), (Record{
                                 "four_chip_layout=false",
                                 "language_list_mode=true",
                                 "source_language_row=0",
                                 "language_pair_index=1",
                                 "source_language_position=0",
                                 "target_language_position=1",
                                 "aux_number_list=[34, 74]",
                                 "speak_input_language_code=zh",
                                 "speak_output_language_code=en",
                                 "language_native_names=[中文, English]",
                                 "speak_language_selectable=[true, true]",
                                 "other_language_selectable=[true, true]",
                                 "language_pair_options=[{中文, zh, Chinese, 中文, 0, 0}, {英语, en, English, English, 1, 1}]",
                                 "speak_language_choices=[0, 1]",
                                 "other_language_choices=[0, 1]",
                             }));
  EXPECT_FALSE(window.state().four_chip_layout);
  EXPECT_TRUE(window.state().language_list_mode);
}

TEST(MeetingLanguageModels, ChipWidthsFollowTheInterfaceLanguage) {
  testing::FakeMainWindow window;
  // OpenAI: en, zh, es, ... In Chinese "英语" differs from "English" (55),
  // "中文" equals its native name (40); the third chip starts 36 further on.
  set_meeting_language_models(window, ProviderKind::OpenAiTranslate, false, LanguagePair::en_zh());
  const auto chinese = window.state().aux_number_list;
  ASSERT_GE(chinese.size(), 4u);
  // 34 + 55 = 89 for "英语", then 89 + 40 + 36 = 165 after "中文", and 165 + 55 = 220.
  EXPECT_EQ(std::vector(chinese.begin(), chinese.begin() + 4), (FloatList{34, 89, 165, 220}));
  // The interface language is read during the call, so the models must be set again after changing
  // it.
  window.state().ui_english = true;
  set_meeting_language_models(window, ProviderKind::OpenAiTranslate, false, LanguagePair::en_zh());
  const auto english = window.state().aux_number_list;
  // Now "English" is the 40 wide chip and "Chinese" the 55 wide one: 34 + 40 = 74, and 74 + 55 +
  // 36 = 165. The swap cancels out from the third chip on.
  EXPECT_EQ(std::vector(english.begin(), english.begin() + 4), (FloatList{34, 74, 165, 220}));
}

TEST(MeetingLanguageModels, PairRuleAndMissingCodes) {
  testing::FakeMainWindow window;
  // Gemini has "zh-Hans", not "zh": the first code is not in the list.
  set_meeting_language_models(window, ProviderKind::GeminiLiveTranslate, false, LanguagePair::zh_en());
  const auto& state = window.state();
  // A code outside the list gives row -1, while the position falls back to 0.
  EXPECT_EQ(state.source_language_row, -1);
  EXPECT_EQ(state.source_language_position, 0);
  EXPECT_EQ(state.language_pair_index, 0);
  EXPECT_EQ(state.language_pair_options.size(), 79u);
  // Gemini reads the user's "zh" as "zh-Hans", so every row but zh-Hans may
  // be the other side.
  EXPECT_EQ(state.other_language_choices.size(), 78u);
  // Row 1 is zh-Hans, the one row missing from the 79.
  EXPECT_EQ(std::count(state.other_language_choices.begin(), state.other_language_choices.end(), 1), 0);
  EXPECT_EQ(state.speak_language_choices.size(), 79u);
  // OpenAI's fr and de translate both ways; Doubao's list has neither.
  set_meeting_language_models(window, ProviderKind::OpenAiTranslate, false, pair("fr->de"));
  EXPECT_EQ(window.state().speak_output_language_code, "de");
  EXPECT_EQ(window.state().other_language_choices.size(), 13u);
}

TEST(MeetingLanguageModels, QwenRoutes) {
  testing::FakeMainWindow window;
  set_meeting_language_models(window, ProviderKind::QwenLiveTranslate, false, LanguagePair::en_zh());
  const auto& state = window.state();
  // The order is speaking from and to, then listening from and to; en-zh listens from zh to en.
  EXPECT_EQ(state.language_chip_codes, (TextList{"en", "zh", "zh", "en"}));
  EXPECT_EQ(state.language_chip_rows, (IntList{1, 0, 0, 1}));
  EXPECT_EQ(state.input_language_rows.size(), 60u);
  EXPECT_EQ(state.output_language_rows.size(), 29u);
  EXPECT_EQ(state.output_language_rows.back(), "فارسی");  // fa
  // Setting the models leaves the picker closed, with no side chosen.
  EXPECT_EQ(state.language_picker_side, -1);
  EXPECT_FALSE(state.language_picker_open);
  EXPECT_EQ(state.speak_input_language_code, "en");
  EXPECT_TRUE(state.four_chip_layout);
  EXPECT_FALSE(state.language_list_mode);
  // Back to the language bar: the flags swap.
  set_meeting_language_models(window, ProviderKind::DoubaoAst, false, LanguagePair::zh_en());
  EXPECT_FALSE(window.state().four_chip_layout);
  EXPECT_TRUE(window.state().language_list_mode);
  set_qwen_route_models(window, pair("yue->fa|uk->zh"));
  // The first and third numbers index the 60 input rows, the second and fourth the 29 output rows.
  // yue is input row 29, fa the last output row 28, uk the last input row 59 and zh output row 0.
  EXPECT_EQ(window.state().language_chip_rows, (IntList{29, 28, 59, 0}));
}

TEST(MeetingLanguageModelsDeathTest, BrokenInvariantsEndTheProgram) {
  testing::FakeMainWindow window;
  // "yue" is a source language only; "sh-CN" is on no list.
  EXPECT_DEATH(set_qwen_route_models(window, pair("zh->yue|en->zh")), "resolved Qwen route");
  EXPECT_DEATH(set_qwen_route_models(window, pair("sh-CN->en|en->zh")), "resolved Qwen route");
}

}  // namespace
}  // namespace kelvra::api
