/*
 * Checks how session reports reach the window: a report is made on a second thread, waits in a
 * manual dispatcher, and changes the fake window when the test thread runs the queue. The
 * generation counter decides whether a stamp is current, and MeetingStart decides whether a
 * session is running. Tests press the start, clear the window's record, send reports and then read
 * the window's state or its record of updates.
 */
#include "app/meeting/window_session_reports.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"

namespace kelvra::app::meeting {
namespace {

class SessionReportsOnWindow : public ::testing::Test {
 protected:
  SessionReportsOnWindow() { dispatcher_->start(); }

  // Reports come from the session thread; the test thread is the UI thread.
  void from_session_thread(const std::function<void(session::SessionReports&)>& report) {
    std::thread session([&] { report(reports_); });
    // Joining first makes sure the report is already queued when run_pending looks, and keeps the
    // captured references valid for the thread's whole life.
    session.join();
    dispatcher_->run_pending();
  }
  session::GenerationStamp current() { return {counter_, counter_->load()}; }
  // One generation behind: with the counter at 7, current() carries 7 and this carries 6.
  session::GenerationStamp stale() { return {counter_, counter_->load() - 1}; }

  std::shared_ptr<audio::GenerationCounter> counter_ = std::make_shared<audio::GenerationCounter>(7);
  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher_ = std::make_shared<kelvra::testing::ManualDispatcher>();
  std::shared_ptr<kelvra::testing::FakeMainWindow> window_ = std::make_shared<kelvra::testing::FakeMainWindow>();
  // The callback given to the reports below adds to this and does nothing else, so any stopped
  // state seen on the window comes from the report itself.
  int stops = 0;  // the meeting stops the reports asked for
  std::shared_ptr<MeetingStart> start_ = std::make_shared<MeetingStart>();
  std::shared_ptr<SessionClock> clock_ = std::make_shared<SessionClock>();
  // Declared last because members are initialised in declaration order and this one takes the
  // dispatcher, window, start and clock above.
  WindowSessionReports reports_{dispatcher_, api::MainWindowWeak(window_), start_, [this] { ++stops; }, clock_};
};

TEST_F(SessionReportsOnWindow, StaleStampsChangeNothing) {
  start_->press(*window_);
  // The press is handed the window too, so its updates are cleared away; what the record holds
  // later comes from the reports.
  window_->clear_record();
  kelvra::testing::TemporaryFolder folder;
  auto history = std::make_shared<history::SharedSessionHistory>(value_of(history::SessionArchive::load(folder.path())));
  from_session_thread([&](session::SessionReports& reports) {
    reports.show_session_started(stale());
    reports.show_microphone_status(stale(), "麦克风输入 -20 dBFS", 0.6f);
    reports.stop_on_access_failure(stale(), "余额不足");
    // One stale direction at a time: either of the two is enough to drop the failure.
    reports.show_connection_failure(current(), stale(), "断开", history);
    reports.show_connection_failure(stale(), current(), "断开", history);
    reports.show_caption_rows(stale(), {{"a", "b", true}}, {"10:00"}, "10:00");
    reports.show_session_started(session::GenerationStamp{});  // no counter at all
  });
  // The queue has been run by now, so an empty record means the updates ran and turned back at
  // their stamp check.
  EXPECT_TRUE(window_->record().empty());
  EXPECT_EQ(stops, 0);
}

TEST_F(SessionReportsOnWindow, StartedAndMicrophoneReportsNeedARunningSession) {
  // Nothing has been pressed yet, so these stamps are current but the start is not running, and
  // both reports must be dropped.
  from_session_thread([&](session::SessionReports& reports) {
    reports.show_session_started(current());
    reports.show_microphone_status(current(), "麦克风输入 -20 dBFS", 0.6f);
  });
  EXPECT_TRUE(window_->record().empty());

  start_->press(*window_);
  window_->clear_record();
  from_session_thread([&](session::SessionReports& reports) {
    reports.show_session_started(current());
    reports.show_microphone_status(current(), "麦克风输入 -20 dBFS", 0.6f);
  });
  EXPECT_TRUE(window_->state().session_clock_running);
  EXPECT_TRUE(clock_->running);
  EXPECT_EQ(window_->state().status_text, "会话已开始");
  EXPECT_EQ(window_->state().session_phase, static_cast<int>(api::SessionPhase::Running));
  EXPECT_EQ(window_->state().mic_status_text, "麦克风输入 -20 dBFS");
  EXPECT_FLOAT_EQ(window_->state().mic_level, 0.6f);
}

TEST_F(SessionReportsOnWindow, AccessFailureStopsOnceAndShowsTheText) {
  start_->press(*window_);
  window_->clear_record();
  from_session_thread([&](session::SessionReports& reports) { reports.stop_on_access_failure(current(), "余额不足，请充值"); });
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(window_->state().translation_running);
  EXPECT_EQ(window_->state().status_text, "访问校验失败");
  EXPECT_EQ(window_->state().session_phase, static_cast<int>(api::SessionPhase::Idle));
  EXPECT_EQ(window_->state().notice_text, "余额不足，请充值");
}

TEST_F(SessionReportsOnWindow, ConnectionFailureStopsWithoutTheCallbackAndRebuildsTheLists) {
  start_->press(*window_);
  window_->clear_record();
  kelvra::testing::TemporaryFolder folder;
  auto history = std::make_shared<history::SharedSessionHistory>(value_of(history::SessionArchive::load(folder.path())));
  {
    // The inner scope gives the archive back before the report runs, because the rebuild asks for
    // the same lock on this thread.
    auto archive = history->lock_session_history();
    ASSERT_TRUE(archive->begin_history_record("p", store::AccessMode::Managed, "zh-en", "zh", "en").ok());
    ASSERT_TRUE(archive->record_caption(std::vector<history::CaptionRow>{{"你好", "Hello", true}}).ok());
  }
  from_session_thread(
      [&](session::SessionReports& reports) { reports.show_connection_failure(current(), current(), "连接已断开", history); });
  // Unlike an access failure, a lost connection ends the session through the start alone and
  // leaves the stop callback uncalled.
  EXPECT_EQ(stops, 0);
  EXPECT_FALSE(window_->state().translation_running);
  EXPECT_EQ(window_->state().status_text, "连接失败");
  // The phase stays Failed even though the session's end is told after the status was shown; an
  // access failure ends at Idle instead.
  EXPECT_EQ(window_->state().session_phase, static_cast<int>(api::SessionPhase::Failed));
  EXPECT_EQ(window_->state().notice_text, "连接已断开");
  // The one entry is the record begun above, which shows that the failure report rebuilt the lists
  // from the history.
  EXPECT_EQ(window_->state().records_list.size(), 1u);

  window_->clear_record();
  from_session_thread([&](session::SessionReports& reports) { reports.refresh_record_lists(history); });
  EXPECT_EQ(window_->state().recent_records.size(), 1u);
  EXPECT_EQ(window_->record().size(), 3u);
  window_->clear_record();
  // A null history must leave the lists alone rather than clear them, so not one update is
  // recorded.
  from_session_thread([&](session::SessionReports& reports) { reports.refresh_record_lists(nullptr); });
  EXPECT_TRUE(window_->record().empty());
}

TEST_F(SessionReportsOnWindow, CaptionModelsAreReplacedWhole) {
  // Two old rows against one new one: appending or overwriting row by row would leave something of
  // the old list behind.
  window_->state().caption_rows = {{"old", "old", false}, {"older", "", true}};
  // No press comes first, since caption rows depend on the stamp and not on a running session.
  from_session_thread([&](session::SessionReports& reports) {
    reports.show_caption_rows(current(), {{"你好", "Hello", true}}, {"10:00"}, "10:00");
  });
  EXPECT_EQ(window_->state().caption_rows, (api::CaptionRows{{"你好", "Hello", true}}));
  EXPECT_EQ(window_->state().caption_times, (api::TextList{"10:00"}));
  EXPECT_EQ(window_->state().caption_update_text, "10:00");
}

TEST_F(SessionReportsOnWindow, AReportForAClosedWindowIsDropped) {
  // The helper would run the queue at once; here the window has to go away between the post and
  // the run, so the thread is driven by hand.
  std::thread session([&] { reports_.show_caption_rows(current(), {{"你好", "Hello", true}}, {"10:00"}, "10:00"); });
  session.join();
  std::weak_ptr<kelvra::testing::FakeMainWindow> gone = window_;
  // The reports hold the window weakly, so dropping this reference destroys it while the update is
  // still queued.
  window_.reset();
  ASSERT_TRUE(gone.expired());
  EXPECT_EQ(dispatcher_->run_pending(), 1u);  // runs, finds no window, touches nothing
}

}  // namespace
}  // namespace kelvra::app::meeting
