/*
 * Exercises the handlers behind the records page: search, open, delete and export. The fixture
 * stores two finished sessions in a temporary folder and wraps their archive in a shared history.
 * It gives the handlers a fake window, a hand-driven timer and an export folder under a private
 * home. A test calls a handler, then compares three places that have to agree: the window's state,
 * the selection kept in the context, and the files on disk. Time moves only through timers_, so
 * the life of a message is checked to the millisecond.
 */
#include "app/history/record_handlers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "api/runtime_text.h"
#include "platform/linux/data_folder.h"
#include "base/environment.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::history {
namespace {

using namespace std::chrono_literals;

// Member order matters here. Members are destroyed in reverse, so context_, which holds the
// archive and the message, goes before the timers and the folder they use, and weak_ can only be
// built once window_ exists.
class RecordHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    auto archive = value_of(SessionArchive::load(folder_.path() / "sessions"));
    // Sessions are listed newest first, so after this loop id(0) is the "needle words" session and
    // id(1) is "alpha words".
    for (const char* caption : {"alpha words", "needle words"}) {
      ASSERT_TRUE(archive.begin_history_record("p", store::AccessMode::Managed, "zh-en", "zh", "en").ok());
      ASSERT_TRUE(archive.record_caption(std::vector<CaptionRow>{{caption, "t", true}}).ok());
      ASSERT_TRUE(archive.close_active_session().ok());
    }
    context_.history = std::make_shared<SharedSessionHistory>(std::move(archive));
    // The export folder as the installer finds it, in a home of the test's own.
    FakeEnvironment environment;
    // HOME points into the temporary folder, so downloads_dir yields home/Downloads there and an
    // export never reaches the real home.
    environment.set("HOME", (folder_.path() / "home").string());
    context_.export_folder = value_of(platform::downloads_dir(environment));
    std::filesystem::create_directories(context_.export_folder);
    context_.message = std::make_shared<RecordsMessage>(timers_);
  }
  // The lock handle is a temporary that lives to the end of the full expression, and the id is
  // returned by value, so the result stays usable after the lock is released.
  std::string id(std::size_t index) { return context_.history->lock_session_history()->sessions()[index].id; }
  std::size_t session_count() { return context_.history->lock_session_history()->sessions().size(); }

  testing::TemporaryFolder folder_;
  testing::ManualTimers timers_;
  std::shared_ptr<testing::FakeMainWindow> window_ = std::make_shared<testing::FakeMainWindow>();
  api::MainWindowWeak weak_{window_};
  RecordHandlerContext context_;
};

TEST_F(RecordHandlers, SearchFiltersTheListAndOpenShowsTheRecord) {
  // The upper-case search finds "needle words", so matching ignores case. It narrows only
  // records_list; recent_records still holds both sessions.
  search_records(weak_, context_, "NEEDLE");
  ASSERT_EQ(window_->state().records_list.size(), 1u);
  EXPECT_EQ(window_->state().records_list[0].record_id, id(0));
  EXPECT_EQ(window_->state().recent_records.size(), 2u);
  EXPECT_EQ(context_.selection->search, "NEEDLE") << "the program's copy of the search";

  // A message is put up first so the test can see that opening a record clears it.
  context_.message->show(*window_, "导出失败：会话不存在");
  open_record(weak_, context_, id(1));
  EXPECT_EQ(window_->state().selected_record_id, id(1));
  EXPECT_EQ(window_->state().records_message, "");
  EXPECT_EQ(context_.selection->id, id(1));
  open_record(weak_, context_, "gone");  // no such record: the selection stays
  EXPECT_EQ(context_.selection->id, id(1));
  EXPECT_EQ(window_->state().record_transcript.size(), 1u);
}

TEST_F(RecordHandlers, DeletingTheSelectedRecordClearsItsDetailAndFlashesTheMessage) {
  // The id is copied before the delete, because afterwards id(0) names the session that is left.
  const std::string doomed = id(0);
  open_record(weak_, context_, doomed);
  delete_record(weak_, context_, doomed);

  EXPECT_EQ(session_count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "sessions" / (doomed + ".json")));
  EXPECT_EQ(window_->state().selected_record_id, "");
  EXPECT_TRUE(context_.selection->id.empty());
  EXPECT_TRUE(window_->state().record_transcript.empty());
  EXPECT_EQ(window_->state().records_list.size(), 1u);
  EXPECT_EQ(window_->state().recent_records.size(), 1u);
  EXPECT_EQ(window_->state().records_message, "已删除这条记录");
  // The message lasts 1800 ms: it still stands after 1799 and is gone one millisecond later.
  timers_.advance(1799ms);
  EXPECT_EQ(window_->state().records_message, "已删除这条记录");
  timers_.advance(1ms);
  EXPECT_EQ(window_->state().records_message, "");
}

TEST_F(RecordHandlers, RefusedDeletesShowTheStoreErrorAndKeepTheLists) {
  {
    // The block ends the lock before id() and delete_record take it again. The session begun here
    // stays active, which is what makes its deletion refused.
    auto history = context_.history->lock_session_history();
    ASSERT_TRUE(history->begin_history_record("p", store::AccessMode::Managed, "zh-en", "zh", "en").ok());
  }
  const std::string running = id(0);
  struct Case {
    std::string id;
    bool english;
    std::string message;
    std::string shown_in_english;  // the message and its cause, as the English window words them
  };
  for (const Case& c :
       {Case{running, false, "删除失败：不能删除进行中的会话", "Deletion failed: A session in progress can't be deleted"},
        Case{"unknown", false, "删除失败：会话不存在", "Deletion failed: Session not found"},
        Case{"unknown", true, "删除失败：会话不存在", "Deletion failed: Session not found"}}) {
    window_->state().ui_english = c.english;
    window_->clear_record();
    delete_record(weak_, context_, c.id);
    EXPECT_EQ(window_->state().records_message, c.message);
    // The record was cleared just before the call, so this single entry proves that a refused
    // delete sets the message and pushes no list again.
    EXPECT_EQ(window_->record(), (std::vector<std::string>{"records_message=" + c.message}));
    // The window's state keeps the Chinese text even with ui_english set; the English wording
    // comes from translating the prefix and the cause afterwards.
    EXPECT_EQ(api::translate_runtime_text(c.message, true), c.shown_in_english);
  }
  EXPECT_EQ(session_count(), 3u);
}

TEST_F(RecordHandlers, ExportWritesTheTranscriptIntoDownloads) {
  export_record(weak_, context_, id(0));
  const auto file = folder_.path() / "home" / "Downloads" / ("Kelvra-" + id(0) + ".srt");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(window_->state().records_message, "已导出到 " + file.string());
  timers_.advance(1800ms);
  EXPECT_EQ(window_->state().records_message, "");

  export_record(weak_, context_, "unknown");
  EXPECT_EQ(window_->state().records_message, "导出失败：会话不存在");

  // A non-empty folder where the file goes makes the write fail.
  const auto blocked = context_.export_folder / ("Kelvra-" + id(1) + ".srt");
  std::filesystem::create_directories(blocked / "inner");
  // The stored message keeps its Chinese prefix in English mode too. Only the prefix is compared,
  // since the cause of a failed write is not fixed text.
  window_->state().ui_english = true;
  export_record(weak_, context_, id(1));
  EXPECT_TRUE(window_->state().records_message.starts_with("导出失败：")) << window_->state().records_message;
}

TEST_F(RecordHandlers, NothingHappensWithoutHistoryOrWindow) {
  // Only the history is null here. The ids passed in still come from context_, so they name real
  // sessions, and an untouched window shows that the handlers stopped early.
  const RecordHandlerContext no_history{nullptr, context_.export_folder, context_.message};
  search_records(weak_, no_history, "");
  open_record(weak_, no_history, id(0));
  delete_record(weak_, no_history, id(0));
  export_record(weak_, no_history, id(0));
  EXPECT_TRUE(window_->record().empty());

  // A default-made weak pointer has no window to lock. Both sessions and the empty export folder
  // must survive, so the handlers have to look at the window before they delete or write.
  const api::MainWindowWeak gone;
  delete_record(gone, context_, id(0));
  export_record(gone, context_, id(0));
  EXPECT_EQ(session_count(), 2u);
  EXPECT_TRUE(std::filesystem::is_empty(context_.export_folder));
}

}  // namespace
}  // namespace kelvra::app::history
