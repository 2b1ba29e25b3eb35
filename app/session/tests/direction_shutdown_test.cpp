/*
 * Checks the step that waits for both direction tasks until a deadline, aborts those still running
 * and reports which had ended by themselves. Each test gives run two coroutine factories and a
 * limit; run spawns both tasks on one executor, awaits the step and then collects how each task
 * finished.
 */
#include "app/session/direction_shutdown.h"

#include <gtest/gtest.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "testing/run_coroutine.h"

namespace kelvra::app::session {
namespace {

using namespace std::chrono_literals;

boost::asio::awaitable<engine::DriveResult> ends_after(std::chrono::milliseconds delay) {
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, delay);
  auto [error] = co_await timer.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  // A cancelled wait comes back as an error value because of as_tuple. Throwing it keeps an
  // aborted task from going on to return a normal result.
  if (error) throw boost::system::system_error(error);
  co_return engine::new_engine_audio_path(api::MeetingDirection::Speak, providers::ProviderKind::DoubaoAst);
}

boost::asio::awaitable<engine::DriveResult> fails() {
  co_return fail(providers::ProviderError::protocol("broken"));
}

// An hour is far beyond the longest limit used here, 30 s, so only an abort can end this task.
boost::asio::awaitable<engine::DriveResult> hangs() { co_return co_await ends_after(std::chrono::hours(1)); }

struct Outcome {
  DirectionWait wait;
  std::array<TaskOutcome<engine::DriveResult>::Status, 2> statuses;
};

Outcome run(std::function<boost::asio::awaitable<engine::DriveResult>()> speak,
            std::function<boost::asio::awaitable<engine::DriveResult>()> listen, std::chrono::milliseconds limit) {
  return kelvra::testing::run_coroutine([&]() -> boost::asio::awaitable<Outcome> {
    auto executor = co_await boost::asio::this_coro::executor;
    auto speak_task = spawn_task(executor, speak());
    auto listen_task = spawn_task(executor, listen());
    Outcome outcome;
    // The limit becomes a fixed instant only after both tasks are spawned, and both share it.
    outcome.wait = co_await end_direction_tasks(speak_task, listen_task, std::chrono::steady_clock::now() + limit);
    // Every task has ended once the step returns.
    EXPECT_TRUE(speak_task.is_finished());
    EXPECT_TRUE(listen_task.is_finished());
    outcome.statuses = {(co_await speak_task.wait()).status, (co_await listen_task.wait()).status};
    co_return outcome;
  }());
}

using Status = TaskOutcome<engine::DriveResult>::Status;

TEST(DirectionShutdown, BothEndInTime) {
  auto outcome = run([] { return ends_after(10ms); }, [] { return ends_after(20ms); }, 30s);
  EXPECT_TRUE(outcome.wait.both_ended);
  EXPECT_EQ(outcome.statuses, (std::array{Status::Completed, Status::Completed}));
}

TEST(DirectionShutdown, AHangingTaskIsAbortedAtTheDeadlineAndTheEndedOneLeftAlone) {
  // The deadline counts from before the quick task first runs: a runner
  // starved past it would find that task not yet ended.
  auto outcome = run([] { return ends_after(0ms); }, [] { return hangs(); }, 2s);
  EXPECT_FALSE(outcome.wait.both_ended);
  // The entries stand in the order Speak, Listen.
  EXPECT_EQ(outcome.wait.ended, (std::array{true, false}));
  EXPECT_EQ(outcome.statuses, (std::array{Status::Completed, Status::Aborted}));
}

TEST(DirectionShutdown, AFailedTaskCountsAsEnded) {
  // The failure is a returned error and not an exception; it ends the wait like a success does.
  auto outcome = run([] { return fails(); }, [] { return ends_after(0ms); }, 30s);
  EXPECT_TRUE(outcome.wait.both_ended);
}

TEST(DirectionShutdown, BothHangingAreBothAborted) {
  // Nothing can end before the deadline here, so the limit is kept short: the test has to wait it
  // out.
  auto outcome = run([] { return hangs(); }, [] { return hangs(); }, 50ms);
  EXPECT_EQ(outcome.wait.ended, (std::array{false, false}));
  EXPECT_EQ(outcome.statuses, (std::array{Status::Aborted, Status::Aborted}));
}

}  // namespace
}  // namespace kelvra::app::session
