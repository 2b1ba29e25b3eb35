/*
 * Checks how an archive's sessions reach the records page and how long the page's message stays.
 * The fixture fills a real archive in a temporary folder; the functions under test read it and set
 * rows and detail fields on a fake window, whose record of changes shows which fields were touched
 * and in what order. The last test leaves the archive aside and drives RecordsMessage with manual
 * timers.
 */
#include "app/history/records_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::history {
namespace {

using namespace std::chrono_literals;

// folder_ is declared before archive_ because the archive is loaded from its path while the
// members are being initialised.
class RecordsPage : public ::testing::Test {
 protected:
  // Sessions whose first caption is "caption <n>", oldest first.
  void add_session(std::string direction, std::string caption) {
    // A failed ASSERT in this helper returns from the helper alone; the calling test goes on with
    // the session missing or half made.
    ASSERT_TRUE(archive_.begin_history_record("p", store::AccessMode::Managed, std::move(direction), "zh", "en").ok());
    ASSERT_TRUE(archive_.record_caption(std::vector<CaptionRow>{{std::move(caption), "t", true}}).ok());
    ASSERT_TRUE(archive_.close_active_session().ok());
  }
  std::vector<std::string> ids(const api::RecordRows& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.record_id);
    return out;
  }

  testing::TemporaryFolder folder_;
  SessionArchive archive_ = value_of(SessionArchive::load(folder_.path()));
  std::shared_ptr<testing::FakeMainWindow> window_ = std::make_shared<testing::FakeMainWindow>();
};

TEST_F(RecordsPage, EmptyArchiveGivesThreeEmptyLists) {
  // A stale row is planted so that the refresh has to overwrite it with an empty list, not merely
  // skip an empty archive.
  window_->state().recent_records = {{"x", "old", "", "", false}};
  refresh_records_lists(*window_, archive_, {});
  EXPECT_TRUE(window_->state().latest_records.empty());
  EXPECT_TRUE(window_->state().recent_records.empty());
  EXPECT_TRUE(window_->state().records_list.empty());
  EXPECT_EQ(window_->record(),
            (std::vector<std::string>{"latest_records=[]", "recent_records=[]", "records_list=[]"}));
}

TEST_F(RecordsPage, RecentListsFiveAndTheListFollowsTheSearchText) {
  // Seven plain sessions and then the needle make eight, with the needle at sessions()[0]. That is
  // enough to show recent_records stopping at five.
  for (int n = 0; n < 7; ++n) add_session("zh-en", "caption " + std::to_string(n));
  add_session("zh-en", "needle here");
  ArchivedBill bill;
  bill.id = "b1";
  bill.direction = "speak";
  bill.model = "m";
  bill.personal_api = true;
  bill.finalized = true;
  ASSERT_TRUE(archive_.record_usage_bill(archive_.sessions().front().id, bill).ok());

  // The search text is trimmed and compared without case, so "  NEEDLE " finds "needle here"
  // alone.
  refresh_records_lists(*window_, archive_, {.id = "", .search = "  NEEDLE "});
  const auto& sessions = archive_.sessions();
  EXPECT_EQ(ids(window_->state().recent_records),
            (std::vector<std::string>{sessions[0].id, sessions[1].id, sessions[2].id, sessions[3].id, sessions[4].id}));
  EXPECT_EQ(ids(window_->state().records_list), (std::vector<std::string>{sessions[0].id}));
  EXPECT_EQ(window_->state().latest_records.size(), 1u);

  // An empty search filters nothing, so the list goes back to eight rows.
  rebuild_records_lists(*window_, archive_, "");
  EXPECT_EQ(window_->state().records_list.size(), 8u);
}

TEST_F(RecordsPage, OpensARecordByItsExactIdOnly) {
  add_session("en-zh", "from english");
  add_session("zh-en", "from chinese");
  // Newest first: the session added first sits at index 1.
  const std::string en_zh = archive_.sessions()[1].id;
  const std::string zh_en = archive_.sessions()[0].id;

  // An id with one extra character and an empty id both match no session, and the window must not
  // be touched at all.
  open_session_record(*window_, archive_, en_zh + "x");
  open_session_record(*window_, archive_, "");
  EXPECT_TRUE(window_->record().empty());

  open_session_record(*window_, archive_, en_zh);
  EXPECT_EQ(window_->state().selected_record_id, en_zh);
  EXPECT_EQ(window_->state().record_title, "from english");
  EXPECT_TRUE(window_->state().record_summary.ends_with(" · en-zh")) << window_->state().record_summary;
  // add_session stores "zh" as the source code of both sessions, so this flag cannot come from
  // that code; the direction text is what tells en-zh from zh-en.
  EXPECT_TRUE(window_->state().record_source_english);
  ASSERT_EQ(window_->state().record_transcript.size(), 1u);
  EXPECT_EQ(window_->state().record_transcript[0].original, "from english");

  open_session_record(*window_, archive_, zh_en);
  EXPECT_FALSE(window_->state().record_source_english);

  // Deleted meanwhile: the page keeps what it shows.
  ASSERT_TRUE(archive_.delete_session(en_zh).ok());
  // Clearing the record leaves only what the next call does, so an empty record means the deleted
  // id changed nothing.
  window_->clear_record();
  open_session_record(*window_, archive_, en_zh);
  EXPECT_TRUE(window_->record().empty());
  EXPECT_EQ(window_->state().selected_record_id, zh_en);
}

TEST_F(RecordsPage, ANewerMessageOutlivesTheTimerOfTheOlderOne) {
  testing::ManualTimers timers;
  RecordsMessage message(timers);
  message.show_briefly(window_, "已导出");
  timers.advance(1s);
  // The second message starts at 1.0 s and is due to end at 2.8 s. It replaces the first one's
  // timer, due at 1.8 s, hence a single active timer.
  message.show_briefly(window_, "已删除");
  EXPECT_EQ(timers.active(), 1u);
  timers.advance(799ms);  // the first message's 1.8 s are up
  EXPECT_EQ(window_->state().records_message, "已删除");
  // The clock now stands at 2.799 s, well past the first message's end and one millisecond short
  // of the second's.
  timers.advance(1s);
  EXPECT_EQ(window_->state().records_message, "已删除");
  timers.advance(1ms);  // 1.8 s after the second
  EXPECT_EQ(window_->state().records_message, "");

  // A lasting message (a failed save) shown meanwhile stays.
  message.show_briefly(window_, "已导出");
  message.show(*window_, "保存会话失败：磁盘已满");
  timers.advance(2s);
  EXPECT_EQ(window_->state().records_message, "保存会话失败：磁盘已满");
  EXPECT_EQ(timers.active(), 0u);

  // The window gone: the timer does nothing.
  message.show_briefly(window_, "已导出");
  // No assertion follows: the step is that the time runs past the message's end after the fixture
  // has let go of the window.
  window_.reset();
  timers.advance(2s);
}

}  // namespace
}  // namespace kelvra::app::history
