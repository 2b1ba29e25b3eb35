/*
 * Checks what the venue page shows for a given run state, device catalog, set of keys and
 * sound-server trouble. Table tests call the button and elapsed-time functions directly; the
 * fixture tests change an input, run a tick and then read the window's properties. State published
 * by a test reaches the window with the next tick, so the order is change, tick, expect. Where the
 * number of writes matters, the window's record is cleared first, so that it holds just the later
 * ones.
 */
#include <gtest/gtest.h>

#include "app/venue/tests/venue_controller_fixture.h"
#include "app/devices/catalog_drain.h"
#include "app/venue/venue_refresh.h"
#include "app/venue/venue_start_button.h"
#include "base/log.h"

namespace kelvra::app::venue {
namespace {

using namespace std::chrono_literals;
using testing::VenueControllerTest;

using VenueRefresh = VenueControllerTest;

// The venue's run gives its button as the meeting's start does: the
// phase first, then the audio, then the access.
TEST(VenueStartButton, TheButtonSaysWhatAPressDoes) {
  using api::StartLook;
  struct Case {
    VenuePhase phase;
    bool audio_ready;
    bool start_allowed;
    api::StartOffer button;
    // Empty means no trouble. A text here changes the missing-audio label in Idle and Stopped, but
    // a running or failed venue keeps its own label.
    std::string_view server_trouble = {};
  };
  for (const Case& c : {
           // Connecting has neither audio nor access here and still offers the cancel, which shows
           // that the phase is asked first. Idle and Stopped offer no button of their own: there
           // missing audio asks for a source, and with audio ready a start that isn't allowed
           // offers the remedy.
           Case{VenuePhase::Connecting, false, false, {"取消", StartLook::Cancel}},
           Case{VenuePhase::Running, true, true, {"停止", StartLook::Stop}},
           Case{VenuePhase::Draining, true, true, {"停止", StartLook::Stop}},
           Case{VenuePhase::Failed, false, false, {"重新开始", StartLook::Retry}},
           Case{VenuePhase::Idle, false, true, {"选择音频来源", StartLook::Start}},
           Case{VenuePhase::Stopped, true, true, {"开始口译", StartLook::Start}},
           Case{VenuePhase::Idle, true, false, {"设置密钥以开始", StartLook::Remedy}},
           // The sound server's state, as the meeting's button says it.
           Case{VenuePhase::Idle, false, true, {"声音服务器未运行", StartLook::Start}, devices::sound_server_down_text},
           Case{VenuePhase::Stopped, false, true, {"声音服务器无响应", StartLook::Start},
                devices::sound_server_not_responding_text},
           Case{VenuePhase::Running, false, true, {"停止", StartLook::Stop}, devices::sound_server_down_text},
           Case{VenuePhase::Failed, false, true, {"重新开始", StartLook::Retry}, devices::sound_server_down_text},
       }) {
    SCOPED_TRACE(static_cast<int>(c.phase));
    EXPECT_EQ(venue_start_button(c.phase, c.audio_ready, c.start_allowed, c.server_trouble), c.button);
  }
}

TEST(VenueStartButton, OnlyAChangedButtonIsWritten) {
  kelvra::testing::FakeMainWindow window;
  VenueViewState view;
  show_venue_start(window, view, {"开始口译", api::StartLook::Start});
  show_venue_start(window, view, {"开始口译", api::StartLook::Start});
  EXPECT_EQ(window.record(), (std::vector<std::string>{"venue_start_look=0", "venue_start_label=开始口译"}));
  show_venue_start(window, view, {"停止", api::StartLook::Stop});
  EXPECT_EQ(window.state().venue_start_label, "停止");
  EXPECT_EQ(window.state().venue_start_look, static_cast<int>(api::StartLook::Stop));
}

TEST(VenueElapsedText, WholeSecondsAsMinutesAndSeconds) {
  const auto now = std::chrono::steady_clock::now();
  struct Case {
    std::chrono::milliseconds frozen;
    std::optional<std::chrono::milliseconds> running_for;
    const char* text;
  };
  // Parts of a second are cut, not rounded: 59,999 ms reads 00:59. Minutes don't roll over into
  // hours, so 6,000 s reads 100:00. In the last row a running venue is timed from its start alone:
  // 65 s gives 01:05, and the frozen 6,000 s are not added.
  for (const Case& c : {Case{0ms, std::nullopt, "00:00"}, Case{59'999ms, std::nullopt, "00:59"},
                        Case{754s, std::nullopt, "12:34"}, Case{6'000s, std::nullopt, "100:00"},
                        Case{6'000s, 65s, "01:05"}}) {
    VenueState state;
    state.frozen_elapsed = c.frozen;
    if (c.running_for) state.started_at = now - *c.running_for;
    EXPECT_EQ(venue_elapsed_text(state, now), c.text);
  }
}

TEST_F(VenueRefresh, AnIdlePageIsBuiltOnceAndThenLeftAlone) {
  open_history();
  spawn_with_catalog();
  EXPECT_EQ(shown().venue_input_devices.back(), "Room Microphone");
  EXPECT_EQ(shown().venue_notice_text, "");
  EXPECT_TRUE(shown().venue_start_enabled);
  EXPECT_TRUE(shown().venue_key_ready);
  // Lets writes left over from the spawn settle before the record is cleared; the two ticks after
  // that must find nothing to rebuild.
  tick();
  window->clear_record();
  log::Capture lines;
  tick();
  tick();
  for (const char* rebuilt : {"venue_input_devices", "venue_output_devices", "venue_voices", "venue_caption_rows",
                              "venue_caption_lines", "venue_caption_codes", "records_list", "recent_records"}) {
    EXPECT_EQ(writes_of(rebuilt), 0u) << rebuilt;
  }
  EXPECT_TRUE(lines.matching(log::Stream::Err, "KELVRA_VENUE").empty());
}

// The button says the sound server's state while it cannot be used, and
// goes back once it answers.
TEST_F(VenueRefresh, TheStartButtonSaysTheSoundServersTrouble) {
  spawn_with_catalog();
  tick();
  EXPECT_EQ(shown().venue_start_label, "开始口译");
  server_trouble = devices::sound_server_not_responding_text;
  tick();
  EXPECT_EQ(shown().venue_start_label, "声音服务器无响应");
  server_trouble = devices::sound_server_down_text;
  tick();
  EXPECT_EQ(shown().venue_start_label, "声音服务器未运行");
  server_trouble = {};
  tick();
  EXPECT_EQ(shown().venue_start_label, "开始口译");
}

// Settings and keys changed by others (another page, a sign-in) show on
// the next tick; a tick with nothing changed builds nothing.
TEST_F(VenueRefresh, ChangesMadeElsewhereShowOnTheNextTick) {
  personal_mode->set(true);
  spawn_with_catalog();
  tick();
  const int provider = shown().venue_provider_index;

  {
    std::lock_guard lock(settings->mutex);
    settings->settings.direction = "en-zh";  // not shown on this page
  }
  window->clear_record();
  tick();
  EXPECT_EQ(writes_of("venue_provider_index"), 0u);

  {
    std::lock_guard lock(settings->mutex);
    settings->settings.venue.provider = "qwen";
  }
  tick();
  EXPECT_NE(shown().venue_provider_index, provider);

  EXPECT_TRUE(shown().venue_key_ready);
  keys->with([](providers::EnvProviderKeys& set) { set.qwen.reset(); });
  tick();
  EXPECT_FALSE(shown().venue_key_ready);
  keys->with([](providers::EnvProviderKeys& set) { set.qwen = "qwen-secret-key"; });
  tick();
  EXPECT_TRUE(shown().venue_key_ready);
}

TEST_F(VenueRefresh, AFailedListingBlocksUntilALaterOneSucceedsAndKeepsTheLastCatalog) {
  spawn_with_catalog();
  catalog->set(fail(ErrorKind::Io, "cubeb context: Error"));
  callbacks().refresh_venue_devices.invoke();
  ASSERT_TRUE(tick_until([&] { return !view().catalog_error.empty(); }));
  // The cause in the user's words; the library's stays in the log.
  EXPECT_EQ(shown().venue_notice_text, "无法连接声音服务器");
  EXPECT_FALSE(shown().venue_start_enabled);
  // The error is kept beside the catalog, not in its place: the list still offers the microphone
  // while the error blocks the start.
  EXPECT_EQ(view().catalog.inputs.size(), 1u);
  EXPECT_EQ(shown().venue_input_devices.back(), "Room Microphone");

  // This listing succeeds but has no input, just a speaker. It clears the error, yet the start
  // stays blocked for a new reason, and the notice changes with it.
  catalog->set(workers::VenueDeviceCatalog{{}, {testing::catalog_device("spk-1", "Speaker One")}, std::nullopt, "spk-1"});
  callbacks().refresh_venue_devices.invoke();
  ASSERT_TRUE(tick_until([&] { return view().catalog_error.empty(); }));
  EXPECT_EQ(shown().venue_notice_text, "请选择可用的采集设备");
  EXPECT_FALSE(shown().venue_start_enabled);
}

TEST_F(VenueRefresh, TheNoticeSaysWhatMattersMost) {
  spawn_with_catalog();
  use_personal_keys(true);
  personal_mode->set(true);
  // The empty key set stays in place to the end, so a blocker is there at every step below and
  // each later notice must win over it.
  keys->set({});
  tick();
  EXPECT_EQ(shown().venue_notice_text, "请配置当前服务的 API Key");
  EXPECT_FALSE(shown().venue_key_ready);

  // While a run is active a blocker is not repeated.
  publish([](VenueState& state) {
    state.run_generation = 1;
    state.run_phase = VenuePhase::Running;
  });
  tick();
  EXPECT_EQ(shown().venue_notice_text, "");
  EXPECT_TRUE(shown().venue_running);
  EXPECT_TRUE(view().activity->running);  // what the program's other parts ask
  EXPECT_EQ(shown().venue_phase, 2);
  EXPECT_FALSE(shown().venue_start_enabled);

  // A failed run's text stays above any blocker until the next run.
  publish([](VenueState& state) {
    state.run_phase = VenuePhase::Failed;
    state.failure_text = "输出 1：refused";
  });
  // Set by hand, as a start still under way would leave it; the tick clears it because the failed
  // run is no longer active.
  window->state().venue_starting = true;
  tick();
  EXPECT_EQ(shown().venue_notice_text, "输出 1：refused");
  EXPECT_FALSE(shown().venue_running);
  EXPECT_FALSE(view().activity->running);
  EXPECT_FALSE(shown().venue_starting);

  // The controller's own notice comes before a blocker.
  publish([](VenueState& state) { state.failure_text.clear(); });
  view().notice = "会场配置保存失败：disk full";
  tick();
  EXPECT_EQ(shown().venue_notice_text, "会场配置保存失败：disk full");
}

TEST_F(VenueRefresh, RunStateIsShownAndEachPhaseLoggedOnce) {
  spawn_with_catalog();
  log::Capture lines;
  publish([](VenueState& state) {
    state.run_generation = 3;
    state.run_phase = VenuePhase::Connecting;
    state.input_level = 0.15f;
    state.frozen_elapsed = 59s;
    state.source_text = "room";
    state.translation_text = "translated";
    state.outputs_label = "Speaker One";
  });
  tick();
  tick();
  // Shown ten times larger and capped at full: 0.05 below gives 0.5, while 0.15 here would give
  // 1.5 and stops at 1.0.
  EXPECT_FLOAT_EQ(shown().venue_input_level, 1.0f);
  EXPECT_EQ(shown().venue_elapsed_text, "00:59");
  EXPECT_EQ(shown().venue_detail_text, "room");
  EXPECT_EQ(shown().venue_status_detail, "translated");
  publish([](VenueState& state) {
    state.run_phase = VenuePhase::Running;
    state.input_level = 0.05f;
    state.captured_frames = 960;
    state.played_frames = 480;
  });
  tick();
  tick();
  EXPECT_FLOAT_EQ(shown().venue_input_level, 0.5f);
  // The counts are those of the tick that first saw the phase: 0 and 0 for Connecting, 960 and 480
  // for Running.
  EXPECT_EQ(lines.matching(log::Stream::Err, "KELVRA_VENUE"),
            (std::vector<std::string>{
                "KELVRA_VENUE generation=3 stage=Connecting captured_frames=0 played_frames=0 output=Speaker One",
                "KELVRA_VENUE generation=3 stage=Running captured_frames=960 played_frames=480 output=Speaker One"}));
}

TEST_F(VenueRefresh, CaptionsArePushedOnlyWhenTheirRevisionMoves) {
  spawn_with_catalog();
  // The row is the same at every call, and only the revision and the lines differ. The one write
  // counted after revision 2 therefore comes from the revision, not from a changed row.
  const auto publish_captions = [&](std::uint64_t revision, std::vector<std::string> lines) {
    publish([&](VenueState& state) {
      state.run_generation = 1;
      state.run_phase = VenuePhase::Running;
      state.caption_revision = revision;
      state.caption_rows = std::make_shared<const std::vector<api::CaptionRow>>(
          std::vector<api::CaptionRow>{{"原文", "translation", false}});
      state.caption_lines = std::make_shared<const std::vector<std::string>>(std::move(lines));
    });
  };
  publish_captions(1, {"12:34:56", "12:35:00"});
  tick();
  EXPECT_EQ(shown().venue_caption_rows, (api::CaptionRows{{"原文", "translation", false}}));
  // The latest caption is the first five characters of the first line: 12:34:56 gives 12:34, and
  // the second line is not used. Characters are counted, not bytes, so the six-character line
  // below also loses just its last one.
  EXPECT_EQ(shown().venue_latest_caption, "12:34");
  window->clear_record();
  tick();
  EXPECT_EQ(writes_of("venue_caption_rows"), 0u);
  publish_captions(2, {"会场翻译字幕"});
  tick();
  EXPECT_EQ(writes_of("venue_caption_rows"), 1u);
  EXPECT_EQ(shown().venue_latest_caption, "会场翻译字");
  // The revision stays at 2, as already shown, so it is the new run generation that makes the page
  // take the emptied lines. Both changes come before the one tick.
  publish_captions(2, {});
  publish([](VenueState& state) { state.run_generation = 2; });
  tick();
  EXPECT_EQ(shown().venue_latest_caption, "");
}

TEST_F(VenueRefresh, AFailedHistoryWriteIsShownAndRetried) {
  open_history();
  spawn_with_catalog();
  publish([](VenueState& state) {
    state.run_generation = 1;
    state.run_phase = VenuePhase::Running;
  });
  // This run was published, not started, so its record is taken here; the next line reads
  // record_id without checking it.
  hold_record();
  const std::filesystem::path file = sessions_folder() / (*view().record_id + ".json");
  std::filesystem::remove(file);
  // A folder that is not empty now stands under the record's file name, so the record can't be
  // written there.
  std::filesystem::create_directories(file / "blocked");

  publish([](VenueState& state) { state.run_phase = VenuePhase::Stopped; });
  tick();
  EXPECT_TRUE(shown().venue_notice_text.starts_with("会场记录保存失败：")) << shown().venue_notice_text;
  EXPECT_FALSE(view().record_closed);
  // The record stays open after a failure, so the next tick tries again; it fails too while the
  // folder is there.
  tick();
  EXPECT_FALSE(view().record_closed);

  std::filesystem::remove_all(file);
  tick();
  EXPECT_TRUE(view().record_closed);
  const std::vector<history::Session> stored = sessions_on_disk();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored[0].ended_at.has_value());
  EXPECT_EQ(stored[0].mode, "venue");
}

}  // namespace
}  // namespace kelvra::app::venue
