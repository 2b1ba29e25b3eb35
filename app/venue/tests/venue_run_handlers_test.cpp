/*
 * Drives the venue page's handlers through the window's callbacks and checks the window, the run
 * state, the record on disk and the exported file. SetUp fills the requests that the handlers make
 * of the rest of the program with functions that count or record, then opens the history and
 * spawns the controller. A started run hangs in Connecting, so each test decides when it ends: by
 * a stop, by a page change or at exit. A record exists only once a run has started, which export
 * and opening depend on.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/venue/tests/venue_controller_fixture.h"
#include "app/meeting/meeting_start.h"
#include "app/venue/venue_run_handlers.h"

namespace kelvra::app::venue {
namespace {

using namespace std::chrono_literals;
using testing::VenueControllerTest;

// A run whose services never answer, so it stays Connecting.
class VenueRunHandlers : public VenueControllerTest {
 protected:
  void SetUp() override {
    requests.stop_meeting = [this] { ++meeting_stops; };
    requests.meeting = meeting::meeting_actions(meeting_start);
    requests.open_record = [this](const std::string& id) { opened_records.push_back(id); };
    // Goes through the member at the time of the call, so a test may replace save_key after SetUp.
    requests.save_personal_key = [this](int service, const std::string& key) { return save_key(service, key); };
    requests.open_recharge = [this] { ++recharges; };
    requests.prepare_sign_in = [this] { ++sign_ins; };
    open_history();
    spawn_with_catalog();
    // The connect is given no error and no answer. It must be set before a run starts, as the next
    // connect takes it.
    next_connect = kelvra::testing::FakeConnect{std::nullopt, true, 0ms, {}};
  }
  // The notice is looked at first, so that a start that was refused prints its text. The ASSERT
  // macros need a function that returns nothing.
  void start_connecting_run() {
    callbacks().start_venue.invoke();
    ASSERT_EQ(view().notice, "");
    ASSERT_TRUE(shown().venue_running);
  }
  std::filesystem::path downloads() const { return folder.path() / "home" / "Downloads"; }

  int meeting_stops = 0;
  std::shared_ptr<meeting::MeetingStart> meeting_start = std::make_shared<meeting::MeetingStart>();
  int recharges = 0;
  int sign_ins = 0;
  std::function<api::KeySaveState(int, const std::string&)> save_key = [](int, const std::string&) {
    return api::KeySaveState::Saved;
  };
  std::vector<std::string> opened_records;
};

TEST_F(VenueRunHandlers, StopBeforeTheWorkerAnsweredEndsTheRunAndClosesItsRecord) {
  start_connecting_run();
  callbacks().stop_venue.invoke();
  // No tick comes between the stop and these checks: the handler itself updates the window and
  // closes the record.
  EXPECT_FALSE(shown().venue_running);
  EXPECT_EQ(shown().venue_phase, static_cast<int>(VenuePhase::Stopped));
  EXPECT_FALSE(shown().venue_starting);
  EXPECT_TRUE(view().record_closed);
  const std::vector<history::Session> stored = sessions_on_disk();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored[0].ended_at.has_value());
}

TEST_F(VenueRunHandlers, OnlyTheMeetingPageStopsTheVenueAndOnlyTheVenuePageStopsAMeeting) {
  start_connecting_run();
  // Puts a meeting beside the venue's run, so that each page change below has something it could
  // stop. Page 0 is the meeting, 1 the history and 2 the venue.
  meeting_start->press(*window);
  callbacks().main_page_changed.invoke(1);
  EXPECT_TRUE(shown().venue_running);
  EXPECT_EQ(meeting_stops, 0);
  EXPECT_TRUE(context().page->is(api::MainPage::History)) << "the program's copy of the page";

  callbacks().main_page_changed.invoke(2);
  EXPECT_TRUE(shown().venue_running);
  EXPECT_EQ(meeting_stops, 1);
  EXPECT_FALSE(shown().translation_running);
  callbacks().main_page_changed.invoke(2);  // no meeting runs now
  EXPECT_EQ(meeting_stops, 1);

  callbacks().main_page_changed.invoke(0);
  EXPECT_TRUE(context().page->is(api::MainPage::Meeting));
  EXPECT_FALSE(shown().venue_running);
  EXPECT_TRUE(view().record_closed);
}

// The refresh runs while the page is shown or a run is active; otherwise
// it rests, and coming back to the page refreshes it at once.
TEST_F(VenueRunHandlers, TheRefreshRestsWhileThePageIsHiddenAndNothingRuns) {
  // Counted while the refresh runs, so it is the number to return to; a resting refresh leaves one
  // fewer.
  const std::size_t timers_running = timers.active();
  start_connecting_run();
  callbacks().main_page_changed.invoke(1);
  tick();
  EXPECT_TRUE(context().refresh) << "a run on a hidden page is still followed";
  callbacks().stop_venue.invoke();
  // By this tick the page is hidden and the run is over, so the refresh gives up its timer.
  tick();
  EXPECT_FALSE(context().refresh);
  EXPECT_EQ(timers.active(), timers_running - 1);
  window->clear_record();
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_TRUE(window->record().empty()) << ::testing::PrintToString(window->record());

  callbacks().main_page_changed.invoke(2);
  EXPECT_TRUE(context().refresh);
  EXPECT_EQ(timers.active(), timers_running);
  EXPECT_FALSE(window->record().empty()) << "the page is refreshed as it is shown";
  callbacks().main_page_changed.invoke(2);
  EXPECT_EQ(timers.active(), timers_running) << "one refresh";
}

TEST_F(VenueRunHandlers, StartingIsClearedOnlyOnceNoRunIsActive) {
  start_connecting_run();
  ASSERT_TRUE(shown().venue_starting);
  callbacks().check_venue_running.invoke();
  EXPECT_TRUE(shown().venue_starting);
  callbacks().stop_venue.invoke();
  // The stop has cleared the flag already, so it is set by hand to show that the check clears it
  // too once no run is active.
  window->state().venue_starting = true;
  callbacks().check_venue_running.invoke();
  EXPECT_FALSE(shown().venue_starting);
}

TEST_F(VenueRunHandlers, ExportWritesTheRecordOnlyOnceThereIsOne) {
  // No run has started, so there is no record: the export stays silent and doesn't even make the
  // folder.
  callbacks().export_venue_record.invoke();
  EXPECT_FALSE(std::filesystem::exists(downloads()));
  EXPECT_EQ(shown().toast_text, "");
  EXPECT_EQ(view().notice, "");

  callbacks().open_venue_record.invoke();
  EXPECT_TRUE(opened_records.empty());
  EXPECT_EQ(shown().active_page, 1);

  start_connecting_run();
  callbacks().stop_venue.invoke();
  callbacks().export_venue_record.invoke();
  const std::filesystem::path file = downloads() / ("Kelvra-" + *view().record_id + ".srt");
  EXPECT_EQ(shown().toast_text, "已导出：" + file.string());
  EXPECT_TRUE(std::filesystem::is_regular_file(file));

  // Moves the program's copy of the page off the history, so that finding it there afterwards is
  // the doing of the open.
  callbacks().main_page_changed.invoke(2);
  callbacks().open_venue_record.invoke();
  EXPECT_EQ(opened_records, (std::vector<std::string>{*view().record_id}));
  EXPECT_EQ(shown().active_page, 1);
  EXPECT_TRUE(context().page->is(api::MainPage::History)) << "written where the window is";
}

TEST_F(VenueRunHandlers, AFailedExportSaysWhy) {
  start_connecting_run();
  callbacks().stop_venue.invoke();
  std::filesystem::create_directories(downloads().parent_path());
  {
    std::ofstream blocker(downloads());  // a file where the folder should be
  }
  callbacks().export_venue_record.invoke();
  EXPECT_TRUE(view().notice.starts_with("导出失败：")) << view().notice;
  EXPECT_EQ(shown().toast_text, "");
}

TEST_F(VenueRunHandlers, AKeyEnteredOnTheVenuePageIsSavedThroughTheKeyHandler) {
  int state_after_save = 1;
  std::vector<std::pair<int, std::string>> saved;
  save_key = [&](int service, const std::string& key) {
    saved.emplace_back(service, key);
    return static_cast<api::KeySaveState>(state_after_save);
  };
  struct Case {
    // The save state as its number: 1 is saved, 2 is kept for this run only. 0 and 3 both give the
    // failure text.
    int state;
    bool english;
    const char* message;
  };
  // In Chinese in either window.
  for (const Case& c : {Case{1, false, "密钥已保存"}, Case{2, true, "仅本次运行可用 · 保存失败"},
                        Case{0, false, "密钥保存失败，请检查配置"}, Case{3, true, "密钥保存失败，请检查配置"}}) {
    state_after_save = c.state;
    window->state().ui_english = c.english;
    callbacks().save_venue_key.invoke(3, "qwen-key");
    EXPECT_EQ(shown().key_save_message, c.message);
  }
  EXPECT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved.front(), (std::pair<int, std::string>{3, "qwen-key"}));
}

TEST_F(VenueRunHandlers, TheAccountButtonRechargesOrAsksToSignIn) {
  callbacks().recharge_or_sign_in.invoke();
  EXPECT_EQ(recharges, 1);
  signed_in = false;
  callbacks().recharge_or_sign_in.invoke();
  EXPECT_EQ(sign_ins, 1);
  EXPECT_TRUE(shown().sign_in_dialog_open);
}

TEST_F(VenueRunHandlers, AtExitTheRunIsStoppedAndItsRecordClosed) {
  start_connecting_run();
  // No stop and no tick come first: this one call must stop the run and close its record.
  EXPECT_TRUE(controller->sync_venue_history().ok());
  EXPECT_EQ(venue_state().run_phase, VenuePhase::Stopped);
  const std::vector<history::Session> stored = sessions_on_disk();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored[0].ended_at.has_value());
}

TEST_F(VenueRunHandlers, HandlersDoNothingOnceTheControllerIsGone) {
  controller.reset();
  // Cleared after the controller is gone, so that only writes made by the handlers would show. The
  // window still holds the callbacks, which outlive the controller here.
  window->clear_record();
  callbacks().start_venue.invoke();
  callbacks().stop_venue.invoke();
  callbacks().main_page_changed.invoke(0);
  EXPECT_TRUE(window->record().empty());
}

}  // namespace
}  // namespace kelvra::app::venue
