/*
 * Drives the voice settings handlers on a test window and checks the message, the pickers, the
 * settings in memory and the settings file together. The handlers share one pattern: refuse while
 * translation runs, skip a choice that is already in force, save a changed copy, and adopt it only
 * if the save worked. A refused or failed change has to put the picker back to the stored choice.
 * The Qwen voice change also has to stop both meeting directions and drop their planned starts.
 */
#include "app/voices/voice_settings_handlers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/voices/tests/voice_handler_fixture.h"
#include "app/voices/voice_settings_view.h"

namespace kelvra::app::voices {
namespace {

constexpr const char* vv = "zh_female_vv_uranus_bigtts";
constexpr const char* kanye = "zh_male_jingqiangkanye_emo_mars_bigtts";

using VoiceSettings = VoiceFixture;

TEST_F(VoiceSettings, DoubaoVoiceChoices) {
  // One pick in the Doubao picker: `row` is what the user chose, `picker_row` is where the picker
  // must stand afterwards. The two differ when the choice is refused or cannot be saved.
  struct Case {
    const char* name;
    bool running;
    const char* stored_voice;
    const char* stored_clone;
    int row;
    bool blocked;
    const char* message;
    std::optional<std::string> saved_voice;  // nothing: no file written
    int picker_row;
  };
  // Row 1 stands for vv and row 2 for kanye. Picking row 1 with vv stored writes nothing when no
  // clone is selected, but with clone spk-1001 selected the same pick is a real change, because it
  // has to clear the clone.
  const Case cases[] = {
      {"running", true, vv, "", 2, false, "翻译中不能更改音色，请先停止翻译", std::nullopt, 1},
      {"saved row without clone", false, vv, "", 1, false, "", std::nullopt, 1},
      {"system row while clone selected", false, vv, "spk-1001", 1, false, "", vv, 1},
      {"another row", false, "", "", 2, false, "", kanye, 2},
      {"save failure", false, vv, "spk-1001", 2, true, "音色设置保存失败，请重试", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the settings folder, so a file found below was written by this case
    // and not by an earlier one.
    std::filesystem::remove_all(folder.path() / "Kelvra");
    if (c.blocked) block_saves();
    settings->settings.doubao_voice = c.stored_voice;
    settings->settings.selected_doubao_clone = c.stored_clone;
    set_running(c.running);
    // Old text is put in first, so an expected empty message proves that the handler cleared it.
    window->state().voice_settings_message = "earlier";
    window->state().doubao_voice_index = c.row;  // the picker moved before the handler ran

    change_doubao_voice(*window, context(), c.row);

    EXPECT_EQ(window->state().voice_settings_message, c.message);
    EXPECT_EQ(window->state().doubao_voice_index, c.picker_row);
    if (c.saved_voice) {
      ASSERT_FALSE(c.blocked);
      EXPECT_EQ(saved().doubao_voice, *c.saved_voice);
      EXPECT_EQ(saved().selected_doubao_clone, "");
      EXPECT_EQ(settings->settings.doubao_voice, *c.saved_voice);
      EXPECT_EQ(settings->settings.selected_doubao_clone, "");
    } else {
      // Refused, unchanged and failed picks all end here: no file, and both stored fields as the
      // case set them.
      EXPECT_FALSE(std::filesystem::is_regular_file(settings_file()));
      EXPECT_EQ(settings->settings.doubao_voice, c.stored_voice);
      EXPECT_EQ(settings->settings.selected_doubao_clone, c.stored_clone);
    }
  }
}

TEST_F(VoiceSettings, DoubaoRowsOutsideThePickerAreIgnored) {
  // These are the values just past either end of the picker's rows 0 to 2. An empty record means
  // the window was not touched at all, not even to clear a message.
  for (int row : {3, -1}) {
    change_doubao_voice(*window, context(), row);
  }
  EXPECT_TRUE(window->record().empty());
  EXPECT_FALSE(anything_saved());
}

TEST_F(VoiceSettings, SavedCloneThatDoesNotFitIsRefused) {
  settings->settings.qwen_region = "beijing";
  set_keys(std::nullopt, "k", "ws-a");
  // The current scope is Beijing with workspace ws-a. The first clone fits it, and each of the
  // others differs in exactly one respect, so every check has to work by itself.
  settings->settings.qwen_clones = {
      {"Fits", qwen_voice("fits", api::QwenRegion::Beijing, "ws-a")},
      {"Other model", qwen_voice("model", api::QwenRegion::Beijing, "ws-a", "qwen-tts-old")},
      {"International", qwen_voice("intl", api::QwenRegion::Intl, "ws-a")},
      {"Other workspace", qwen_voice("workspace", api::QwenRegion::Beijing, "ws-b")},
  };
  struct Case {
    const char* region;
    const char* voice_id;
    bool running;
    const char* message;
  };
  // The running case uses the clone that fits, so only the running translation can be the reason
  // for its refusal. The id "gone" is in no saved entry and gets a message of its own, apart from
  // the mismatch text.
  const Case cases[] = {
      {"beijing", "fits", true, "翻译中不能更改音色，请先停止翻译"},
      {"beijing", "gone", false, "已保存的音色不可用，请重新选择"},
      {"beijing", "model", false, "音色的模型、地域或业务空间与当前配置不一致"},
      {"beijing", "intl", false, "音色的模型、地域或业务空间与当前配置不一致"},
      // Only the exact text "intl" selects the international region.
      {"INTL", "intl", false, "音色的模型、地域或业务空间与当前配置不一致"},
      {"intl", "fits", false, "音色的模型、地域或业务空间与当前配置不一致"},
      {"beijing", "workspace", false, "音色的模型、地域或业务空间与当前配置不一致"},
  };
  const store::Settings before = settings->settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voice_id);
    settings->settings.qwen_region = c.region;
    set_running(c.running);
    // Counted per case, because each refusal must push the pickers exactly once to show the stored
    // choice again.
    const std::size_t pushes = picker_pushes.size();
    select_saved_voice(*window, context(), false, c.voice_id);
    EXPECT_EQ(window->state().voice_settings_message, c.message);
    EXPECT_EQ(picker_pushes.size(), pushes + 1);
    // The case itself changed the region, so it is put back before the comparison; what remains
    // would be a change made by the handler.
    settings->settings.qwen_region = before.qwen_region;
    EXPECT_EQ(settings->settings, before);
  }
  EXPECT_FALSE(anything_saved());
}

TEST_F(VoiceSettings, SavedCloneIsChosen) {
  settings->settings.qwen_region = "intl";
  // The real-time clone starts switched on, so the test can see that choosing a saved clone
  // switches it off.
  settings->settings.qwen_realtime_clone = true;
  set_keys(std::nullopt, "k", "ws-a");
  settings->settings.qwen_clones = {{"Mine", qwen_voice("mine", api::QwenRegion::Intl, "ws-a")}};
  window->state().voice_settings_message = "earlier";

  select_saved_voice(*window, context(), false, "mine");

  EXPECT_EQ(window->state().voice_settings_message, "");
  EXPECT_EQ(saved().selected_qwen_clone, "mine");
  EXPECT_FALSE(saved().qwen_realtime_clone);
  // Memory and file must hold the same settings after a successful choice, not just the same clone
  // id.
  EXPECT_EQ(settings->settings, saved());
  ASSERT_EQ(window->state().saved_voice_rows.size(), 1u);
  EXPECT_TRUE(window->state().saved_voice_rows[0].selected);
  EXPECT_TRUE(window->state().saved_voice_rows[0].compatible);
  EXPECT_TRUE(window->state().voice_provider_key_configured);
  EXPECT_EQ(window->state().saved_voice_name, "Mine");
  EXPECT_FALSE(window->state().qwen_realtime_clone_selected);
}

TEST_F(VoiceSettings, SavedCloneFailuresKeepTheSettings) {
  settings->settings.qwen_clones = {{"Mine", qwen_voice("mine", api::QwenRegion::Beijing, "")}};
  const store::Settings before = settings->settings;
  block_saves();
  // The clone passes the fit check here, so the message comes from the failed save and not from a
  // mismatch.
  select_saved_voice(*window, context(), false, "mine");
  EXPECT_EQ(window->state().voice_settings_message, "音色设置保存失败，请重试");
  EXPECT_EQ(settings->settings, before);

  // The Doubao flag leaves everything as it was, the message included.
  window->clear_record();
  // The id exists among the Qwen clones, but with the flag set it must not be looked up there.
  select_saved_voice(*window, context(), true, "mine");
  EXPECT_TRUE(window->record().empty());
  EXPECT_EQ(window->state().voice_settings_message, "音色设置保存失败，请重试");
}

TEST_F(VoiceSettings, SelectedCloneThatIsGoneShowsTheFallbackName) {
  // No Qwen clone has this id, so the name falls back to a text in the interface language. The
  // Doubao selection does match an entry and shows its own name in both languages.
  settings->settings.selected_qwen_clone = "gone";
  settings->settings.doubao_clones = {saved_clone("Desk", {api::DoubaoVoiceSlot::Postpaid{"MyVoiceA1"}}, "spk-1001", false)};
  settings->settings.selected_doubao_clone = "spk-1001";
  for (bool english : {false, true}) {
    window->state().ui_english = english;
    refresh_voice_settings_ui(*window, settings->settings, seams());
    EXPECT_EQ(window->state().saved_voice_name, english ? "The saved voice is unavailable. Select another voice."
                                                        : "已保存的音色不可用，请重新选择");
    EXPECT_EQ(window->state().second_saved_voice_name, "Desk");
  }
}

TEST_F(VoiceSettings, QwenVoiceChangeStopsBothDirections) {
  settings->settings.qwen_voice = "Tina";
  settings->settings.qwen_realtime_clone = false;
  // Both directions get a planned start with its own number, 4 and 7, so it can be seen whether a
  // voice change keeps or drops them.
  start->restart_direction(api::MeetingDirection::Speak, true, 4);
  start->restart_direction(api::MeetingDirection::Listen, true, 7);
  window->state().status_text = "准备就绪";

  // The saved choice again: nothing happens.
  change_qwen_voice(*window, context(), 0);
  EXPECT_TRUE(received().empty());
  EXPECT_EQ(start->pending_starts().at(0), (session::PendingStart{true, 4}));
  EXPECT_EQ(window->state().status_text, "准备就绪");

  // Refused while running.
  set_running(true);
  change_qwen_voice(*window, context(), 3);
  EXPECT_TRUE(received().empty());
  EXPECT_EQ(window->state().voice_settings_message, "翻译中不能更改音色，请先停止翻译");
  // A refused change must not advance the generation either.
  EXPECT_EQ(session.commands.current_generation(api::MeetingDirection::Speak), 0u);

  set_running(false);
  window->state().notice_text = "earlier";
  // Row 3 is Ethan, a real change with translation stopped, so this call goes all the way through.
  change_qwen_voice(*window, context(), 3);
  EXPECT_EQ(saved().qwen_voice, "Ethan");
  // Both planned starts are dropped, and one stop per direction is sent, Speak before Listen.
  EXPECT_EQ(start->pending_starts(), session::PendingStarts{});
  EXPECT_EQ(received(), (std::vector<session::SessionCommand>{session::SessionCommand::stop(api::MeetingDirection::Speak),
                                                     session::SessionCommand::stop(api::MeetingDirection::Listen)}));
  // Each direction's generation goes from 0 to 1, one step for its one stop.
  EXPECT_EQ(session.commands.current_generation(api::MeetingDirection::Speak), 1u);
  EXPECT_EQ(session.commands.current_generation(api::MeetingDirection::Listen), 1u);
  EXPECT_FALSE(window->state().translation_running);
  // Nothing ran, so there is nothing to start again.
  EXPECT_EQ(window->state().notice_text, "");
  EXPECT_EQ(window->state().status_text, "准备就绪");
}

}  // namespace
}  // namespace kelvra::app::voices
