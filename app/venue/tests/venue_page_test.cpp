/*
 * Calls the venue page's view functions directly, with no controller, timer or worker.
 * build_venue_view turns settings and catalog into window lists and indexes, while choosing,
 * editing, swapping and normalizing change the settings, save them and refresh the window. The
 * tests compare three places: the shared settings in memory, the settings file and the fake
 * window. The VenueRows tests call the row builders alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/venue/tests/venue_page_fixture.h"
#include "app/venue/venue_choices.h"
#include "app/venue/venue_rows.h"
#include "app/venue/venue_view.h"

namespace kelvra::app::venue {
namespace {

using audio_routing::DevicePreference;

using Texts = std::vector<std::string>;
using Edit = VenueOutputEdit;

// The window starts in English, so row texts are expected in English unless a test switches it.
struct VenuePage : VenuePageFixture {
  VenuePage() { window->state().ui_english = true; }

  void build(bool managed = true) {
    // build_venue_view takes the bare record, so the lock is taken here. choose and edit pass the
    // whole SharedSettings and are called without holding its mutex.
    std::lock_guard lock(settings->mutex);
    build_venue_view(*window, state, settings->settings, managed);
  }
  void choose(int field, int row) { choose_venue_option(*window, state, *settings, true, field, row); }
  void edit(const Edit& change) { edit_venue_outputs(*window, state, *settings, true, change); }
  std::string file_text() const {
    // A missing file reads as an empty string, so comparing two readings also notices a file that
    // was newly created.
    std::ifstream in(settings_file());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(VenuePage, DeviceRowsShowTheStoredChoice) {
  settings->settings.venue.output = DevicePreference::id("unplugged");
  settings->settings.venue.input = DevicePreference::unchosen();
  build();
  const auto& w = window->state();
  EXPECT_EQ(w.venue_output_devices, (Texts{"System default (selected at Start) · Hall Speaker", "Hall Speaker",
                                           "Booth Speaker", "Device disconnected · unplugged"}));
  // One default row and two speakers take rows 0 to 2, so the row added for the missing device is
  // 3. It stays selected, but the outputs are not valid with it.
  EXPECT_EQ(w.venue_output_device_index, 3);
  EXPECT_EQ(w.venue_output_device_label, "");
  EXPECT_EQ(w.venue_input_devices.back(), "Select a device");
  // An input that was never chosen also gets an extra row at the end, here a prompt, and counts as
  // not found.
  EXPECT_EQ(w.venue_input_device_index, 3);
  EXPECT_FALSE(w.venue_input_device_found);
  EXPECT_FALSE(w.venue_outputs_valid);

  window->state().ui_english = false;
  settings->settings.venue.input = DevicePreference::system_default();
  settings->settings.venue.output = DevicePreference::id("spk-2");
  // The default now names a microphone that is not in the catalog. The default row stays selected
  // at 0, but no device is found behind it.
  state.catalog.default_input = "gone";
  build();
  EXPECT_EQ(w.venue_input_devices.front(), "系统默认（开始时选定） · 未找到设备");
  EXPECT_EQ(w.venue_input_device_index, 0);
  EXPECT_FALSE(w.venue_input_device_found);
  // The default row comes first, so the second speaker is row 2. No extra row is needed for a
  // connected device.
  EXPECT_EQ(w.venue_output_device_index, 2);
  EXPECT_EQ(w.venue_output_device_label, "Booth Speaker");
  EXPECT_TRUE(w.venue_outputs_valid);
}

TEST_F(VenuePage, LanguagesVoicesAndFlags) {
  build();
  const auto& w = window->state();
  EXPECT_EQ(w.venue_provider_index, 0);
  EXPECT_EQ(w.venue_source_languages, (Texts{"中文", "English"}));
  EXPECT_EQ(w.venue_source_language_index, 0);
  // With Chinese as the source, Doubao offers English as its one target.
  EXPECT_EQ(w.venue_target_languages, Texts{"English"});
  EXPECT_EQ(w.venue_target_language_index, 0);
  EXPECT_EQ(w.venue_voices.size(), 3u);
  EXPECT_EQ(w.venue_voice_index, 0);
  EXPECT_TRUE(w.venue_language_voice_valid);
  EXPECT_TRUE(w.venue_route_flag);

  // Qwen with a saved clone: managed mode does not select it.
  settings->settings.venue.provider = "qwen";
  settings->settings.venue.target_language = "ja";
  settings->settings.venue.qwen_realtime_clone = false;
  settings->settings.venue.qwen_voice = "Ethan";
  settings->settings.venue.selected_qwen_clone = "clone-1";
  settings->settings.qwen_clones = {{"Mine", {"clone-1", "m", {}, {}}}};
  build(true);
  EXPECT_EQ(w.venue_provider_index, 3);
  EXPECT_EQ(state.activity->service, api::ProviderKind::QwenLiveTranslate) << "the account prices it";
  EXPECT_EQ(w.venue_source_languages, (Texts{"Auto detect · 60 input languages"}));
  EXPECT_EQ(w.venue_target_languages.size(), 29u);
  // The name is read through the selected index, which checks that the index and the list belong
  // together.
  EXPECT_EQ(w.venue_target_languages[static_cast<std::size_t>(w.venue_target_language_index)], "日本語");
  EXPECT_EQ(w.venue_voices.size(), 8u);
  EXPECT_EQ(w.venue_voice_index, 3);  // Ethan
  EXPECT_FALSE(w.venue_route_flag);

  // Only the service changes here. The target "ja" and the voice "Ethan" stay stored from the
  // block above, and the page marks the combination as not valid.
  settings->settings.venue.provider = "azure";
  build();
  EXPECT_EQ(w.venue_voices, Texts{"Service default voice"});
  EXPECT_EQ(w.venue_voice_index, 0);
  EXPECT_FALSE(w.venue_language_voice_valid);
}

TEST_F(VenuePage, UnchangedListsAreNotWrittenAgain) {
  settings->settings.venue.multi_output = true;
  settings->settings.venue.additional_outputs = {{DevicePreference::id("spk-2"), "en"}};
  build();
  build();
  EXPECT_EQ(writes_of("venue_target_languages"), 1u);
  EXPECT_EQ(writes_of("venue_additional_outputs"), 1u);
  // The input devices are written on every build, so two builds give two writes, while the lists
  // above are written once.
  EXPECT_EQ(writes_of("venue_input_devices"), 2u);

  // A new speaker is free for the additional output, so that list changes and is written again.
  // The target languages do not depend on the catalog.
  state.catalog.outputs.push_back(venue_device("spk-3", "Lobby Speaker"));
  build();
  EXPECT_EQ(writes_of("venue_additional_outputs"), 2u);
  EXPECT_EQ(writes_of("venue_target_languages"), 1u);
}

TEST_F(VenuePage, ChoicesAreSavedAndShownAfterAReload) {
  build();
  choose(0, 2);  // Desk Mic
  // The service must be chosen before the language: target rows are those of the current service,
  // and Doubao has no row 13.
  choose(2, 3);  // Qwen
  choose(4, 13);  // its 14th target: ja
  EXPECT_EQ(state.notice, "");
  const store::Settings reloaded = saved();
  EXPECT_EQ(reloaded.venue.input, DevicePreference::id("mic-2"));
  EXPECT_EQ(reloaded.venue.provider, "qwen");
  EXPECT_EQ(reloaded.venue.target_language, "ja");
  // The record in memory must equal the one read back, so no choice lives in only one of them.
  EXPECT_EQ(settings->settings, reloaded);

  // A new window and a fresh view state hold nothing from the first page except the catalog, so
  // what they show comes from the saved file.
  auto again = std::make_shared<kelvra::testing::FakeMainWindow>();
  VenueViewState fresh;
  fresh.catalog = state.catalog;
  build_venue_view(*again, fresh, reloaded, true);
  EXPECT_EQ(again->state().venue_input_device_index, 2);
  EXPECT_EQ(again->state().venue_provider_index, 3);
  EXPECT_EQ(again->state().venue_target_languages[13], "日本語");
  EXPECT_EQ(again->state().venue_target_language_index, 13);
}

TEST_F(VenuePage, RefusedChoicesChangeNothing) {
  settings->settings.venue.provider = "gemini";
  settings->settings.venue.target_language = "ja";
  // Saving first gives the file a content that later comparisons can hold against.
  ASSERT_TRUE(settings->save(settings->settings));
  const std::string before = file_text();
  build();
  EXPECT_EQ(window->state().venue_provider_index, 0);  // read as Doubao
  EXPECT_EQ(window->state().venue_target_languages, Texts{"English"});
  EXPECT_EQ(file_text(), before);

  // With the record cleared, any write to the window by a refused choice would show up below.
  window->clear_record();
  choose(2, 1);   // the "gemini" row
  choose(2, 2);   // the "openai" row
  choose(6, 0);   // no such list
  choose(0, 99);  // no such row
  // The choice that follows is valid in itself and is refused only because the venue is running.
  state.activity->running = true;
  choose(0, 2);
  EXPECT_EQ(file_text(), before);
  EXPECT_TRUE(window->record().empty());
  EXPECT_EQ(settings->settings.venue.provider, "gemini");

  // A saved source choice repairs the languages; the stored service stays.
  state.activity->running = false;
  // The stored "gemini" is read as Doubao, so "ja" is not among its targets and becomes "en". Only
  // the languages are repaired in the saved record.
  choose(3, 0);
  EXPECT_EQ(saved().venue.provider, "gemini");
  EXPECT_EQ(saved().venue.target_language, "en");
}

TEST_F(VenuePage, FailedSaveKeepsThePageAndSaysSo) {
  build();
  // The page is built before saves are blocked, so the checks below can tell a kept row from one
  // never written.
  block_saves();
  choose(0, 2);
  // In Chinese in the English window, which words it.
  EXPECT_TRUE(state.notice.starts_with("会场配置保存失败：")) << state.notice;
  // The notice must be longer than its prefix, so the reason for the failure is there too.
  EXPECT_GT(state.notice.size(), std::string("会场配置保存失败：").size());
  // After a failed save the shared settings still hold the old choice, so memory, file and page
  // continue to agree.
  EXPECT_EQ(settings->settings.venue.input, DevicePreference::system_default());
  EXPECT_EQ(window->state().venue_input_device_index, 0);

  window->state().ui_english = false;
  edit({Edit::Kind::SetMultiOutput, true});
  EXPECT_TRUE(state.notice.starts_with("会场配置保存失败：")) << state.notice;
  EXPECT_FALSE(settings->settings.venue.multi_output);

  window->state().ui_english = true;
  swap_venue_languages(*window, state, *settings, true);
  EXPECT_TRUE(state.notice.starts_with("会场配置保存失败：")) << state.notice;
  EXPECT_EQ(settings->settings.venue.source_language, "zh");

  // With the blocking folder gone the same swap succeeds, and that success also clears the old
  // notice.
  std::filesystem::remove_all(settings_file());
  swap_venue_languages(*window, state, *settings, true);
  EXPECT_EQ(state.notice, "");
  EXPECT_EQ(saved().venue.source_language, "en");
  EXPECT_EQ(saved().venue.target_language, "zh");
  // English is row 1 of the source list, after Chinese.
  EXPECT_EQ(window->state().venue_source_language_index, 1);
}

// Stale languages are repaired and saved once; good ones, or a running
// venue, leave the file alone; a failed save says so.
TEST_F(VenuePage, NormalizingRepairsStaleLanguagesOnly) {
  build();
  const auto normalize = [&] { normalize_venue_settings(*window, state, *settings, true); };
  // Nothing has been saved yet, so this is empty and any save by normalize would show as text.
  const std::string untouched = file_text();
  normalize();
  EXPECT_EQ(file_text(), untouched);

  settings->settings.venue.target_language = "xx";
  // The language is stale now, but a running venue must keep the settings it started with.
  state.activity->running = true;
  normalize();
  EXPECT_EQ(file_text(), untouched);
  EXPECT_EQ(settings->settings.venue.target_language, "xx");

  state.activity->running = false;
  block_saves();
  normalize();
  EXPECT_TRUE(state.notice.starts_with("会场配置保存失败：")) << state.notice;
  // The repair is not kept in memory when it could not be saved, so a later call still finds it to
  // do.
  EXPECT_EQ(settings->settings.venue.target_language, "xx");

  std::filesystem::remove_all(settings_file());
  // The repair goes by the languages of the service shown, Doubao, and must leave the stored
  // service name alone.
  settings->settings.venue.provider = "gemini";
  normalize();
  EXPECT_EQ(state.notice, "");
  EXPECT_EQ(saved().venue.target_language, "en");
  EXPECT_EQ(saved().venue.provider, "gemini");
  EXPECT_EQ(settings->settings.venue.target_language, "en");
  EXPECT_EQ(window->state().venue_target_language_index, 0);
}

TEST_F(VenuePage, MultiOutputTakesAFreeSpeakerAndAnUnusedTarget) {
  settings->settings.venue.provider = "qwen";
  settings->settings.venue.source_language = "auto";
  settings->settings.venue.output = DevicePreference::system_default();  // spk-1
  build();
  edit({Edit::Kind::SetMultiOutput, true});
  const store::Settings after = saved();
  EXPECT_TRUE(after.venue.multi_output);
  ASSERT_EQ(after.venue.additional_outputs.size(), 1u);
  // The main output holds spk-1 through the system default and translates to "en", so the new
  // output gets the free spk-2 and "zh", the first unused target.
  EXPECT_EQ(after.venue.additional_outputs[0], (store::VenueOutputSettings{DevicePreference::id("spk-2"), "zh"}));
  const auto& rows = window->state().venue_additional_outputs;
  ASSERT_EQ(rows.size(), 1u);
  // The list leaves out spk-1 and the system default row, which resolves to spk-1 as well.
  EXPECT_EQ(rows[0].speaker_choices, (Texts{"Booth Speaker"}));
  EXPECT_EQ(rows[0].speaker_index, 0);
  EXPECT_EQ(window->state().venue_target_languages[static_cast<std::size_t>(rows[0].language_index)], "中文");

  // Both speakers taken: the next output has none and is asked for one.
  edit({Edit::Kind::Add});
  ASSERT_EQ(settings->settings.venue.additional_outputs.size(), 2u);
  // "zh" and "en" are both taken by now, so the next unused target is "ar". Having no free speaker
  // does not stop the output from being added.
  EXPECT_EQ(settings->settings.venue.additional_outputs[1],
            (store::VenueOutputSettings{DevicePreference::unchosen(), "ar"}));
  EXPECT_EQ(window->state().venue_additional_outputs[1].speaker_choices, (Texts{"Connect another speaker"}));
  EXPECT_FALSE(window->state().venue_outputs_valid);

  // Output choices: a target row and a speaker row of that output.
  edit({Edit::Kind::Choose, false, 1, 4, 1});
  EXPECT_EQ(saved().venue.additional_outputs[1].target_language, "en");
  state.catalog.outputs.push_back(venue_device("spk-3", "Lobby Speaker"));
  build();
  EXPECT_EQ(window->state().venue_additional_outputs[1].speaker_choices, (Texts{"Lobby Speaker", "Select a device"}));
  // The speaker row counts within this output's own choices, not the page's full device list, so
  // row 0 is the Lobby Speaker.
  edit({Edit::Kind::Choose, false, 1, 1, 0});
  EXPECT_EQ(saved().venue.additional_outputs[1].output, DevicePreference::id("spk-3"));
  EXPECT_TRUE(window->state().venue_outputs_valid);
  window->clear_record();
  edit({Edit::Kind::Choose, false, 1, 2, 0});  // not an output field
  edit({Edit::Kind::Choose, false, 5, 1, 0});  // no such output
  // Two outputs exist, at 0 and 1, so index 2 is just past the end and must be refused.
  edit({Edit::Kind::Remove, false, 2});
  EXPECT_TRUE(window->record().empty());

  // One additional output is left after this, so multi-output stays on. Removing that last one
  // switches it off.
  edit({Edit::Kind::Remove, false, 0});
  EXPECT_TRUE(saved().venue.multi_output);
  edit({Edit::Kind::Remove, false, 0});
  EXPECT_FALSE(saved().venue.multi_output);
  EXPECT_TRUE(saved().venue.additional_outputs.empty());
}

TEST_F(VenuePage, AnOutputAddedToAStoredGeminiSetupTakesADoubaoLanguage) {
  settings->settings.venue.provider = "gemini";
  build();
  edit({Edit::Kind::Add});
  ASSERT_EQ(saved().venue.additional_outputs.size(), 1u);
  // Doubao's single target is already used by the main output, so with no unused target left the
  // new output shares it.
  EXPECT_EQ(saved().venue.additional_outputs[0].target_language, "en");  // not Gemini's "zh-Hans"
  EXPECT_EQ(window->state().venue_additional_outputs[0].language_index, 0);
}

TEST_F(VenuePage, ThirtyTwoOutputsAtMost) {
  build();
  // 31 additional outputs and the main one make 32. Only one of them can get the free speaker, yet
  // adding the rest raises no notice.
  for (int i = 0; i < 31; ++i) edit({Edit::Kind::Add});
  EXPECT_EQ(saved().venue.additional_outputs.size(), 31u);
  EXPECT_EQ(state.notice, "");
  const std::string before = file_text();
  window->clear_record();
  edit({Edit::Kind::Add});
  // The refused output leaves only this notice in the view state; neither the window nor the file
  // is written.
  EXPECT_EQ(state.notice, "最多支持 32 路输出");
  EXPECT_EQ(file_text(), before);
  EXPECT_TRUE(window->record().empty());
}

TEST(VenueRows, LanguageRowsAndPairs) {
  // The text for "auto" depends on the service: Qwen's row states how many input languages it
  // covers, and Doubao's does not.
  EXPECT_EQ(venue_language_rows({"auto"}, "doubao", true), (VenueRows{{"auto", "Auto detect"}}));
  EXPECT_EQ(venue_language_rows({"auto", "ja"}, "qwen", false),
            (VenueRows{{"auto", "自动识别 · 60 种输入语言"}, {"ja", "日本語"}}));
  // Pairing stops at the shorter list, so "c" has no label and is dropped.
  EXPECT_EQ(zip_string_pairs({"a", "b", "c"}, {"A", "B"}), (VenueRows{{"a", "A"}, {"b", "B"}}));
}

TEST(VenueRows, SpeakerChoicesLeaveOutTakenSpeakers) {
  const std::vector<audio_routing::DeviceEntry> two = {venue_device("s1", "One"), venue_device("s2", "Two")};
  store::VenueSettings venue;
  venue.output = DevicePreference::system_default();  // s1
  venue.multi_output = true;
  venue.additional_outputs = {{DevicePreference::id("s2"), "en"}, {DevicePreference::unchosen(), "en"}};
  const std::vector<VenueDeviceRows> taken = venue_speaker_choices(venue, two, "s1", true);
  ASSERT_EQ(taken.size(), 2u);
  // An output keeps its own speaker in its list, while s1 is left out because the main output
  // resolves to it.
  EXPECT_EQ(taken[0], (VenueDeviceRows{{DevicePreference::id("s2"), "Two"}}));
  // Both speakers belong to other outputs, so the prompt is the only row, and it carries the
  // unchosen preference.
  EXPECT_EQ(taken[1], (VenueDeviceRows{{DevicePreference::unchosen(), "Connect another speaker"}}));

  // A stored id missing from the catalog occupies no real speaker. That frees s2 for both outputs,
  // and the first still keeps a row for its own missing device.
  venue.additional_outputs[0].output = DevicePreference::id("gone");
  const std::vector<VenueDeviceRows> free = venue_speaker_choices(venue, two, "s1", false);
  EXPECT_EQ(free[0], (VenueDeviceRows{{DevicePreference::id("s2"), "Two"},
                                      {DevicePreference::id("gone"), "设备未连接 · gone"}}));
  EXPECT_EQ(free[1], (VenueDeviceRows{{DevicePreference::id("s2"), "Two"}, {DevicePreference::unchosen(), "请选择设备"}}));

  // With no devices and no default id, the system default resolves to nothing and cannot clash
  // with the main output, so its row stays in the list.
  EXPECT_EQ(venue_speaker_choices(venue, {}, std::nullopt, true)[1],
            (VenueDeviceRows{{DevicePreference::system_default(), "System default (selected at Start) · Unavailable"},
                             {DevicePreference::unchosen(), "Connect another speaker"}}));
}

}  // namespace
}  // namespace kelvra::app::venue
