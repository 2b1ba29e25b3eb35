/*
 * Checks how the voice pickers are filled from the settings and how a choice is saved.
 * `voice_choice_rows` writes rows and selection to the window, `save_voice_choice` takes a row
 * position and reports whether the settings changed, and the last test selects a saved clone
 * through an installed handler. A choice that is refused or can't be saved must leave both the
 * settings in memory and the file as they were.
 */
#include "app/voices/voice_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/voices/tests/voice_handler_fixture.h"

namespace kelvra::app::voices {
namespace {

using VoicePickers = VoiceFixture;

TEST_F(VoicePickers, RowsFollowTheSettingsAndTheInterfaceLanguage) {
  store::Settings record;
  record.qwen_voice = "Raymond";
  record.qwen_realtime_clone = false;
  record.doubao_voice = "zh_male_jingqiangkanye_emo_mars_bigtts";
  record.qwen_clones = {{"Mine", qwen_voice("c-1", api::QwenRegion::Beijing, "")}};
  // Set to true beforehand, so the false expected below proves that the call itself writes this
  // flag.
  window->state().doubao_voice_pages_allowed = true;
  window->state().ui_english = true;

  voice_choice_rows(*window, record);

  // This is a reference, so the check after the second call sees the new labels.
  const auto& w = window->state();
  // Six system voices, the real-time clone and one saved clone make eight rows, with "Raymond" at
  // index 4.
  EXPECT_EQ(w.qwen_voice_ids.size(), 8u);
  EXPECT_EQ(w.qwen_voice_ids[6], "@realtime");
  EXPECT_EQ(w.qwen_voice_ids[7], "c-1");
  EXPECT_EQ(w.qwen_voice_labels.size(), w.qwen_voice_ids.size());
  EXPECT_EQ(w.qwen_voice_labels[6], "Clone input voice in real time");
  EXPECT_EQ(w.qwen_voice_index, 4);
  EXPECT_FALSE(w.qwen_realtime_clone_selected);
  EXPECT_EQ(w.doubao_voice_ids,
            (std::vector<std::string>{"", "zh_female_vv_uranus_bigtts", "zh_male_jingqiangkanye_emo_mars_bigtts"}));
  EXPECT_EQ(w.doubao_voice_index, 2);
  EXPECT_FALSE(w.doubao_clone_voice);
  EXPECT_FALSE(w.doubao_voice_pages_allowed);

  window->state().ui_english = false;
  voice_choice_rows(*window, record);
  EXPECT_EQ(w.qwen_voice_labels[6], "实时克隆输入声音");
}

TEST_F(VoicePickers, QwenPickerChoice) {
  struct Case {
    const char* name;
    bool running;
    bool blocked;
    bool stored_realtime;
    const char* stored_clone;
    int position;
    bool changed;
    const char* message;
    int picker_index;  // after the call
  };
  // The picker starts at 3 and the stored voice "Tina" is row 0. An expected 3 after an unchanged
  // choice means the picker was left alone; 0 after a refusal or failed save means it was put
  // back. Position 7 is out of range here although a clone is stored: saved clones are chosen
  // through `select_saved_voice`. That row also keeps the earlier message, while the others
  // replace or clear it.
  const Case cases[] = {
      {"the voice in use again", false, false, false, "", 0, false, "", 3},
      {"refused while translating", true, false, false, "", 3, false, "翻译中不能更改音色，请先停止翻译", 0},
      {"failed save", false, true, false, "", 3, false, "音色设置保存失败，请重试", 0},
      {"another voice", false, false, false, "", 3, true, "", 3},
      {"the voice in use, clearing a clone", false, false, false, "c-1", 0, true, "", 0},
      {"real-time clone", false, false, false, "", 6, true, "", 6},
      {"real-time clone already on", false, false, true, "", 6, false, "", 3},
      {"no such row", false, false, false, "", 7, false, "earlier", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file saved by an earlier row would break the check that an unchanged choice writes none.
    std::filesystem::remove_all(folder.path() / "Kelvra");
    if (c.blocked) block_saves();
    settings->settings.qwen_voice = "Tina";
    settings->settings.qwen_realtime_clone = c.stored_realtime;
    settings->settings.selected_qwen_clone = c.stored_clone;
    settings->settings.qwen_clones = {{"Mine", qwen_voice("c-1", api::QwenRegion::Beijing, "")}};
    const store::Settings before = settings->settings;
    window->state().voice_settings_message = "earlier";
    window->state().qwen_voice_index = 3;  // the picker moved before the handler ran

    bool changed = false;
    {
      // The settings mutex is held by the caller during the call and released before the checks.
      std::lock_guard lock(settings->mutex);
      changed = save_voice_choice(*window, *settings, c.running, c.position);
    }

    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(window->state().voice_settings_message, c.message);
    EXPECT_EQ(window->state().qwen_voice_index, c.picker_index);
    if (c.changed) {
      // Memory and file must agree after a change. Any choice made here also clears the selected
      // clone, and real-time cloning is on only for row 6.
      EXPECT_EQ(saved(), settings->settings);
      EXPECT_EQ(settings->settings.selected_qwen_clone, "");
      EXPECT_EQ(settings->settings.qwen_realtime_clone, c.position == 6);
    } else {
      EXPECT_FALSE(std::filesystem::is_regular_file(settings_file()));
      EXPECT_EQ(settings->settings, before);
    }
  }
}

TEST_F(VoicePickers, SavedCloneThroughTheInstalledHandler) {
  settings->settings.qwen_clones = {{"Mine", qwen_voice("c-1", api::QwenRegion::Beijing, "")}};
  auto shared = std::make_shared<VoiceSettingsContext>(
      VoiceSettingsContext{settings, keys, session.commands, meeting::meeting_actions(start), voice_handler_seams({})});
  install_venue_settings_handler(window, shared);

  window->callbacks().select_saved_voice.invoke(false, std::string("c-1"));

  EXPECT_EQ(saved().selected_qwen_clone, "c-1");
  // Choosing a saved clone must leave real-time cloning off in the saved file too, or the
  // real-time row would compete with it.
  EXPECT_FALSE(saved().qwen_realtime_clone);
  EXPECT_EQ(window->state().voice_settings_message, "");
  EXPECT_EQ(window->state().saved_voice_name, "Mine");
  EXPECT_EQ(window->state().qwen_voice_index, 7);
}

}  // namespace
}  // namespace kelvra::app::voices
