/*
 * Runs shut_down_session against a real session history in a temporary folder and checks what it
 * leaves behind: the watch value, the waiting start, the error lines and the record on disk.
 * Before each test the fixture opens a record and arms a start. objects() then gives the shutdown
 * one end of the watch and of the confirmation channel, while the test keeps the opposite ends.
 * The call runs on the test's own thread, so the confirmation, its absence or a closed channel has
 * to be arranged beforehand.
 */
#include "app/controller/main_shutdown.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "audio/playback_queue.h"
#include "base/log.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"

namespace kelvra::app::controller {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view timeout_line = "KELVRA_ARCHIVE shutdown usage confirmation timed out";

// The session thread's two ends as the test plays it, a stop context with
// a waiting start, and a history with a session open.
class Shutdown : public ::testing::Test {
 protected:
  void SetUp() override {
    context->start = std::make_shared<meeting::MeetingStart>();
    context->start->restart_direction(api::MeetingDirection::Speak, true, 3);
    ASSERT_TRUE(history->lock_session_history()->begin_history_record("doubao", store::AccessMode::Managed, "zh-en", "zh", "en").ok());
  }

  // Moves the watch sender and the confirmation receiver out of the fixture, so a test can call
  // this only once. The history and the stop context are shared pointers, which lets the test
  // inspect both after the shutdown has dropped its copies.
  ShutdownObjects objects() {
    return {.stop_context = context,
            .window = {},
            .shutdown_watch = std::move(watch.sender),
            .confirmation = std::move(confirmation.receiver),
            .confirm_wait = 20ms,
            .finish_venue_history = {},
            .history = history};
  }
  // Loads the folder afresh instead of asking the shared history, so an end time that was set in
  // memory but not written gives false. A failed load or a session count other than one also gives
  // false.
  bool history_closed_on_disk() {
    auto reloaded = history::SessionArchive::load(folder.path());
    return reloaded && reloaded->sessions().size() == 1 && reloaded->sessions().front().ended_at.has_value();
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> lines;
    for (const auto& line : capture.lines()) {
      if (line.stream == log::Stream::Err) lines.push_back(line.text);
    }
    return lines;
  }

  kelvra::testing::TemporaryFolder folder;
  // Loaded from the folder in its initializer, so the folder has to be declared above it.
  std::shared_ptr<history::SharedSessionHistory> history =
      std::make_shared<history::SharedSessionHistory>(value_of(history::SessionArchive::load(folder.path())));
  session::NewSessionCommands session = session::new_session_commands(4, audio::new_playback_queue(100), audio::new_playback_queue(100));
  std::shared_ptr<meeting::MeetingStopContext> context = std::make_shared<meeting::MeetingStopContext>(session.commands);
  Watch<bool> watch = make_watch(false);
  // Copied before objects() moves the sender away; it still sees the value the shutdown sends.
  WatchReceiver<bool> loop_side = watch.receiver;
  Channel<std::monostate> confirmation = make_channel<std::monostate>(1);
  log::Capture capture;
};

TEST_F(Shutdown, AConfirmedShutdownClosesTheHistoryWithoutALine) {
  // The loop confirms as soon as it is told, as the session thread does.
  ASSERT_EQ(confirmation.sender.try_send({}).status, SendStatus::Sent);
  shut_down_session(objects());
  EXPECT_TRUE(loop_side.current());
  EXPECT_FALSE(context->start->pending(api::MeetingDirection::Speak)) << "capture stopped first";
  EXPECT_TRUE(errors().empty());
  EXPECT_FALSE(history->lock_session_history()->active().has_value());
  EXPECT_TRUE(history_closed_on_disk());
}

TEST_F(Shutdown, ASessionThreadThatNeverConfirmsGivesOneLineAndTheHistoryIsStillClosed) {
  // The sender stays alive but silent, so the channel is open and the 20 ms wait has to run out.
  Sender<std::monostate> kept = confirmation.sender;
  shut_down_session(objects());
  EXPECT_EQ(errors(), std::vector<std::string>{std::string(timeout_line)});
  EXPECT_TRUE(history_closed_on_disk());
}

// The only sender is moved into a scope that ends at once, which closes the channel before the
// wait begins. That must give the same line as a timeout, not pass for a confirmation.
TEST_F(Shutdown, ASessionThreadGoneWithoutConfirmingCountsAsLate) {
  { auto gone = std::move(confirmation.sender); }
  shut_down_session(objects());
  EXPECT_EQ(errors(), std::vector<std::string>{std::string(timeout_line)});
  EXPECT_TRUE(history_closed_on_disk());
}

TEST_F(Shutdown, WithoutHistoryNothingIsWrittenAndAVenueFailureIsOnlyLogged) {
  ASSERT_EQ(confirmation.sender.try_send({}).status, SendStatus::Sent);
  ShutdownObjects without = objects();
  // Clears only the shutdown's pointer. The fixture keeps its own, which is how the last check can
  // see that the record is still open.
  without.history = nullptr;
  without.finish_venue_history = [] { return Status(fail(ErrorKind::Io, "disk full")); };
  shut_down_session(std::move(without));
  EXPECT_EQ(errors(), std::vector<std::string>{"KELVRA_ARCHIVE venue finish on exit failed: disk full"});
  EXPECT_TRUE(history->lock_session_history()->active().has_value()) << "not touched";
}

TEST_F(Shutdown, AHistoryThatCannotBeWrittenIsReported) {
  ASSERT_EQ(confirmation.sender.try_send({}).status, SendStatus::Sent);
  // A folder in the session file's place makes the write fail. The record's
  // first write goes first: failing on its own thread, it would add a line.
  ASSERT_TRUE(history->lock_session_history()->settle_writes().ok());
  // Read before the shutdown, because a closed history has no active record to name the file.
  const std::string id = *history->lock_session_history()->active();
  std::filesystem::remove(folder.path() / (id + ".json"));
  std::filesystem::create_directory(folder.path() / (id + ".json"));
  std::filesystem::create_directory(folder.path() / (id + ".json") / "x");
  // The confirmation is already queued, so no timeout line can mix with the write failure.
  shut_down_session(objects());
  const std::vector<std::string> lines = errors();
  // Stops the test here when there is no line, since the next check reads the first one.
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_TRUE(lines[0].starts_with("KELVRA_ARCHIVE finish on exit failed: ")) << lines[0];
}

}  // namespace
}  // namespace kelvra::app::controller
