/*
 * Runs each start-up writer against a FakeMainWindow and compares the state and the order of
 * writes it leaves behind. The three group writers turn settings, audio routes and a cable failure
 * into indexes, summaries, flags and notices. For the keys, merge_provider_keys decides which
 * source wins, and write_key_state shows the result without disturbing a workspace id already on
 * the page. Most tests walk a table of rows and build the window inside the loop, so no row sees
 * what an earlier one wrote. The fake's record lists writes in order, which lets a test pin the
 * first or last one.
 */
#include "app/controller/initial_window_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log.h"
#include "testing/window/fake_main_window.h"

namespace kelvra::app::controller {
namespace {

using kelvra::testing::FakeMainWindow;

// Saved text is matched exactly. An unknown provider, qwen voice or direction falls back to index
// 0, while an unknown doubao voice gives -1. In the fourth row "harvey" misses "Harvey" (index 5)
// and lands on 0, and "S_cloned_voice" gives -1.
TEST(InitialWindowState, GroupTwoIndexesFollowTheSavedChoices) {
  struct Row {
    std::string provider, qwen_voice, doubao_voice, direction;
    int service, qwen_index, doubao_index, direction_index;
  };
  // Only "qwen" in lower case moves the service index off 0; gemini and openai stay at 0 just as
  // doubao does. In the last row the trailing space in "en-zh " is enough to lose direction 1.
  const Row rows[] = {
      {"doubao", "Tina", "", "zh-en", 0, 0, 0, 0},
      {"gemini", "Harvey", "zh_female_vv_uranus_bigtts", "en-zh", 0, 5, 1, 1},
      {"openai", "Nobody", "zh_male_jingqiangkanye_emo_mars_bigtts", "fr->de", 0, 0, 2, 0},
      {"qwen", "harvey", "S_cloned_voice", "EN-ZH", 3, 0, -1, 0},
      {"Qwen", "Ethan", "", "en-zh ", 0, 3, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.provider + " " + row.qwen_voice + " " + row.doubao_voice + " " + row.direction);
    store::Settings settings;
    settings.provider = row.provider;
    settings.qwen_voice = row.qwen_voice;
    settings.doubao_voice = row.doubao_voice;
    settings.direction = row.direction;
    settings.qwen_workspace_id = "ws-1";
    FakeMainWindow window;
    session::ShownWorkspace workspace;
    write_window_group_two(window, settings, api::MainWindowTexts{}, "Headphones", workspace);
    EXPECT_EQ(window.state().service_index, row.service);
    EXPECT_EQ(window.state().qwen_voice_index, row.qwen_index);
    EXPECT_EQ(window.state().doubao_voice_index, row.doubao_index);
    EXPECT_EQ(window.state().direction_index, row.direction_index);
    EXPECT_EQ(window.state().qwen_workspace_id_text, "ws-1");
    // The id handed back through `workspace` has to equal the text put in the window, as
    // write_key_state is also expected to keep the two equal.
    EXPECT_EQ(workspace.id, "ws-1");
    EXPECT_EQ(window.state().output_summary, "译语输出 Headphones");
    // The flag must be the first write of this group, ahead of the indexes and summaries checked
    // above.
    EXPECT_EQ(window.record().front(), "startup_flag_b=false");
  }
}

// The selector is called for "en" alone; "EN" and "zh" leave it uncalled. If it fails, one line is
// logged and the window is still marked English, so a missing catalogue does not undo the choice.
TEST(InitialWindowState, GroupOneSelectsTheEnglishTranslationOnlyForExactlyEn) {
  struct Row {
    std::string language;
    bool fails;
    std::vector<std::string> selected;
    bool english;
    std::size_t failure_lines;
  };
  const Row rows[] = {{"en", false, {"en"}, true, 0}, {"EN", false, {}, false, 0}, {"zh", false, {}, false, 0},
                      {"en", true, {"en"}, true, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language + (row.fails ? " failing" : ""));
    // One capture per row, so a failure line from one row is not counted in another.
    log::Capture capture;
    std::vector<std::string> selected;
    store::Settings settings;
    settings.ui_language = row.language;
    settings.listen_source = store::ListenSourceSetting::meeting_bus();
    settings.onboarding_complete = true;
    const WindowGroupOne group{
        .ui_font = "Noto Sans",
        .settings_file_path = "/data/Kelvra/settings.toml",
        .virtual_mic_ready = false,
        .select_translation_language =
            [&](std::string_view name) -> Status {
          // Recorded before the failure is returned, so the failing row still shows that the call
          // was made.
          selected.emplace_back(name);
          if (row.fails) return fail(ErrorKind::InvalidInput, "no catalogue");
          return {};
        },
        .show_meeting_device_labels = {},
    };
    FakeMainWindow window;
    write_window_group_one(window, settings, group);
    EXPECT_EQ(selected, row.selected);
    EXPECT_EQ(window.state().ui_english, row.english);
    EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_UI English translation unavailable: no catalogue").size(),
              row.failure_lines);
    EXPECT_TRUE(window.state().listen_via_meeting_bus);
    EXPECT_TRUE(window.state().virtual_devices_missing);
    EXPECT_FALSE(window.state().onboarding_open);
    EXPECT_EQ(window.state().settings_file_path, "/data/Kelvra/settings.toml");
    // Closing the onboarding flag must stay the last write of group one; a write added after it
    // fails here.
    EXPECT_EQ(window.record().back(), "onboarding_open=false");
  }
}

// Routes are ready when one direction is complete: microphone with virtual mic, or source with
// playback. Having one half of each, as `none` does, is not enough and brings the unready notice.
// A cable failure puts its own text in place of that notice.
TEST(InitialWindowState, NoticesAfterTheDeviceCatalogLastWriteWins) {
  devices::AudioRouteState usable;
  usable.microphone_rows = {workers::InputOff{}, workers::InputDevice{"mic-1", "USB Mic"}};
  // An index into microphone_rows: 0 is the off entry and 1 the USB Mic, whose name the last check
  // expects in the input summary.
  usable.selected_microphone = 1;
  usable.virtual_mic_ready = true;
  usable.microphone_ready = true;

  devices::AudioRouteState listen_only;
  listen_only.source_ready = true;
  listen_only.playback_ready = true;

  devices::AudioRouteState none;
  none.virtual_mic_ready = true;  // no microphone to feed it
  none.playback_ready = true;     // no source to play

  struct Row {
    const char* name;
    // Held by reference, so the route states have to outlive the table; they are locals declared
    // above it.
    const devices::AudioRouteState& routes;
    std::optional<std::string> cable_failure;
    bool ready;
    std::string notice;
  };
  const Row rows[] = {
      {"speak", usable, std::nullopt, true, ""},
      {"listen", listen_only, std::nullopt, true, ""},
      {"neither", none, std::nullopt, false, std::string(routes_unready_notice)},
      {"cable over routes", none, "no cable", false, "Windows 虚拟声卡配置不可用：no cable"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeMainWindow window;
    write_window_group_three(window, row.routes, row.cable_failure);
    EXPECT_EQ(window.state().audio_routes_ready, row.ready);
    EXPECT_EQ(window.state().notice_text, row.notice);
  }
  FakeMainWindow window;
  write_window_group_three(window, usable, std::nullopt);
  EXPECT_EQ(window.state().input_summary, "输入 USB Mic");
}

TEST(InitialWindowState, EnvironmentKeysWinAndTheWorkspaceComesFromWhereItIsSet) {
  // Given by position: doubao, gemini, openai, qwen, with openai left unset so that neither source
  // has it.
  const store::Credentials stored{"stored-doubao", "stored-gemini", std::nullopt, "stored-qwen"};
  store::Settings settings;

  providers::EnvProviderKeys environment;
  environment.doubao = "env-doubao";
  providers::EnvProviderKeys merged = merge_provider_keys(stored, environment, settings);
  EXPECT_EQ(merged.doubao, "env-doubao");
  EXPECT_EQ(merged.gemini, "stored-gemini");
  EXPECT_EQ(merged.openai, std::nullopt);
  EXPECT_EQ(merged.qwen, "stored-qwen");
  EXPECT_EQ(merged.qwen_workspace_id, std::nullopt);
  // The line tells only whether each key is present, not its value: "env-doubao" appears as
  // doubao=true.
  EXPECT_EQ(credentials_line(merged),
            "KELVRA_CREDENTIALS doubao=true qwen=true qwen_workspace=false gemini=true openai=false");

  settings.qwen_workspace_id = "ws-setting";
  EXPECT_EQ(merge_provider_keys({}, {}, settings).qwen_workspace_id, "ws-setting");
  environment.qwen_workspace_id = "ws-env";
  // The settings still hold "ws-setting" here, so this shows the environment winning rather than
  // merely filling a gap.
  EXPECT_EQ(merge_provider_keys({}, environment, settings).qwen_workspace_id, "ws-env");
}

// Only doubao has a key, yet gemini and openai count as configured: group two shows both at
// service index 0, the same as doubao. Qwen has an index of its own and no key, so it is reported
// as unconfigured.
TEST(InitialWindowState, KeyStateShowsTheSavedServicesKeyAndFillsOnlyAnEmptyWorkspace) {
  providers::EnvProviderKeys keys;
  keys.doubao = "d";
  keys.qwen_workspace_id = "ws-env";
  struct Row {
    std::string provider, workspace_shown;
    bool configured;
  };
  const Row rows[] = {{"gemini", "", true}, {"openai", "ws-saved", true}, {"qwen", "", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.provider);
    store::Settings settings;
    settings.provider = row.provider;
    FakeMainWindow window;
    session::ShownWorkspace workspace{.id = row.workspace_shown};
    window.state().qwen_workspace_id_text = row.workspace_shown;
    write_key_state(window, keys, settings, workspace);
    EXPECT_EQ(window.state().qwen_workspace_id_text, row.workspace_shown.empty() ? "ws-env" : row.workspace_shown);
    EXPECT_EQ(workspace.id, window.state().qwen_workspace_id_text);
    // These flags depend on the keys alone, so they are the same for each provider in the table.
    EXPECT_EQ(window.state().api_key_rows, (api::BoolList{true, false, false, false}));
    EXPECT_EQ(window.state().personal_key_configured, row.configured);
    EXPECT_EQ(window.state().personal_key_status, row.configured ? "已配置密钥" : "未配置密钥");
  }
}

}  // namespace
}  // namespace kelvra::app::controller
