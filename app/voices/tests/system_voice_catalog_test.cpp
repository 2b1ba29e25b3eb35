/*
 * Checks the voice lists that `system_voice_catalog` builds from the settings: ids, labels and the
 * selected row, for Qwen and Doubao, in Chinese and English. The Qwen list has a fixed layout that
 * the expected indexes rely on: six system voices at 0 to 5, the real-time clone at 6, and saved
 * voices from 7 on. The function is called on plain settings values and its result compared, so
 * the tests need no window or files.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/voices/system_voice_catalog.h"

namespace kelvra::app::voices {
namespace {

// Only name and id vary, since these are what the catalog tests look at; the other fields are the
// same for every saved voice.
store::SavedQwenVoice saved(std::string name, std::string id) {
  return {std::move(name), {std::move(id), "qwen3.8-livetranslate-flash-realtime", {}, std::nullopt}};
}

TEST(SystemVoiceCatalog, RowsOfTheDefaultSettings) {
  const store::Settings settings;
  const auto chinese = system_voice_catalog(settings, false);
  EXPECT_EQ(chinese.qwen_ids,
            (std::vector<std::string>{"Tina", "Serena", "Cindy", "Ethan", "Raymond", "Harvey", "@realtime"}));
  EXPECT_EQ(chinese.qwen_labels.front(), "系统音色 · Tina · 甜美温暖");
  EXPECT_EQ(chinese.qwen_labels.back(), "实时克隆输入声音");
  // Default settings have real-time cloning on, so the selection is row 6 and not a system voice.
  EXPECT_EQ(chinese.qwen_selected, 6);
  EXPECT_TRUE(chinese.qwen_realtime_selected);
  EXPECT_EQ(chinese.doubao_ids,
            (std::vector<std::string>{"", "zh_female_vv_uranus_bigtts", "zh_male_jingqiangkanye_emo_mars_bigtts"}));
  EXPECT_EQ(chinese.doubao_labels,
            (std::vector<std::string>{"实时克隆输入声音", "系统音色 · VV · 女声", "系统音色 · 京腔侃爷 · 男声"}));
  EXPECT_EQ(chinese.doubao_selected, 0);
  EXPECT_TRUE(chinese.doubao_clone_voice);

  const auto english = system_voice_catalog(settings, true);
  EXPECT_EQ(english.qwen_labels[5], "System · Harvey · Deep, mild");
  EXPECT_EQ(english.doubao_labels[2], "System · Jingqiangkanye · Male");
}

TEST(SystemVoiceCatalog, Selections) {
  struct Row {
    const char* name;
    std::function<void(store::Settings&)> change;
    std::int32_t qwen;
    bool realtime;
    std::int32_t doubao;
    bool doubao_clone;
  };
  const auto with_clones = [](store::Settings& s) {
    // Voices are stored oldest first and listed newest first: v-3 is row 7, v-2 row 8 and v-1 row
    // 9. Real-time cloning stays on here, so the rows that pick a saved voice also show that this
    // choice wins over it.
    s.qwen_clones = {saved("first", "v-1"), saved("second", "v-2"), saved("third", "v-3")};
  };
  // An unknown system voice falls back to row 0, but a saved voice that no longer exists gives -1,
  // no selection. A Doubao id outside the system voices, such as "S_abc", counts as a clone and
  // selects row 0.
  const Row rows[] = {
      {"Raymond", [](store::Settings& s) { s.qwen_realtime_clone = false, s.qwen_voice = "Raymond"; }, 4, false, 0, true},
      {"unknown voice", [](store::Settings& s) { s.qwen_realtime_clone = false, s.qwen_voice = "Nobody"; }, 0, false, 0,
       true},
      {"second of three saved", [&](store::Settings& s) { with_clones(s); s.selected_qwen_clone = "v-2"; }, 8, false, 0, true},
      {"newest saved", [&](store::Settings& s) { with_clones(s); s.selected_qwen_clone = "v-3"; }, 7, false, 0, true},
      {"saved voice gone", [&](store::Settings& s) { with_clones(s); s.selected_qwen_clone = "v-9"; }, -1, false, 0, true},
      {"VV", [](store::Settings& s) { s.doubao_voice = "zh_female_vv_uranus_bigtts"; }, 6, true, 1, false},
      {"Jingqiangkanye", [](store::Settings& s) { s.doubao_voice = "zh_male_jingqiangkanye_emo_mars_bigtts"; }, 6, true, 2,
       false},
      {"Doubao clone", [](store::Settings& s) { s.doubao_voice = "S_abc"; }, 6, true, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    store::Settings settings;
    row.change(settings);
    const auto chinese = system_voice_catalog(settings, false);
    EXPECT_EQ(chinese.qwen_selected, row.qwen);
    EXPECT_EQ(chinese.qwen_realtime_selected, row.realtime);
    EXPECT_EQ(chinese.doubao_selected, row.doubao);
    EXPECT_EQ(chinese.doubao_clone_voice, row.doubao_clone);
    // The language changes the labels only.
    auto english = system_voice_catalog(settings, true);
    // The Qwen labels must differ first. Copying the labels over then lets one comparison cover
    // every other field, including any added later.
    EXPECT_NE(english.qwen_labels, chinese.qwen_labels);
    english.qwen_labels = chinese.qwen_labels;
    english.doubao_labels = chinese.doubao_labels;
    EXPECT_EQ(english, chinese);
  }
}

TEST(SystemVoiceCatalog, SavedVoicesNewestFirst) {
  store::Settings settings;
  settings.qwen_clones = {saved("Old", "v-1"), saved("New", "v-2")};
  const auto english = system_voice_catalog(settings, true);
  // Index 7 is the first row after the six system voices and the real-time clone. The user's own
  // name is kept in both languages; only the text before it is translated.
  EXPECT_EQ(english.qwen_ids[7], "v-2");
  EXPECT_EQ(english.qwen_labels[7], "My saved voice · New");
  EXPECT_EQ(english.qwen_labels[8], "My saved voice · Old");
  EXPECT_EQ(system_voice_catalog(settings, false).qwen_labels[8], "我的预先音色 · Old");
}

}  // namespace
}  // namespace kelvra::app::voices
