/*
 * Runs coroutines on a Runtime and checks what their task handles report: a value, an abort, an
 * expired wait, an escaped exception or a returned error. The test thread blocks in join_for,
 * whose thirty-second limit turns a lost completion into a failed assertion. Tasks that must stay
 * pending wait on a channel whose sender the test keeps, so the test decides when, or whether,
 * they go on.
 */
#include "base/task.h"

#include <gtest/gtest.h>

#include <boost/asio/steady_timer.hpp>

#include "base/channel.h"
#include "base/result.h"
#include "base/runtime.h"

namespace kelvra {
namespace {

using boost::asio::awaitable;
using Status = TaskOutcome<int>::Status;

TEST(Task, CompletedTaskYieldsItsValue) {
  Runtime runtime("kelvra-test-task");
  auto task = runtime.spawn([]() -> awaitable<int> { co_return 42; }());
  auto outcome = task.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, Status::Completed);
  EXPECT_EQ(outcome->value, 42);
  EXPECT_TRUE(task.is_finished());
}

TEST(Task, AbortedTaskReleasesWhatItHeld) {
  Runtime runtime("kelvra-test-task");
  auto held = std::make_shared<int>(7);
  auto [sender, receiver] = make_channel<int>(1);
  // State goes in as parameters, which are copied or moved into the coroutine frame. Captures
  // would stay in the lambda object, which is gone at the end of this statement while the task
  // still runs.
  auto task = runtime.spawn([](std::shared_ptr<int> held, Receiver<int> receiver) -> awaitable<int> {
    co_await receiver.receive();  // nothing ever comes
    co_return *held;
  }(held, std::move(receiver)));
  // An empty result means the task is still pending after 10 ms; the handle stays usable for the
  // abort and the second join.
  EXPECT_FALSE(task.join_for(std::chrono::milliseconds(10)));
  task.abort();
  auto outcome = task.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, Status::Aborted);
  // The count is 2 while the coroutine frame holds its copy, so 1 shows that the abort destroyed
  // the frame.
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_TRUE(sender.is_closed());  // the task's receiver went with it
}

TEST(Task, DeadlineFiresWhileTheTaskRuns) {
  Runtime runtime("kelvra-test-task");
  Runtime waiter("kelvra-test-waiter");
  auto [sender, receiver] = make_channel<int>(1);
  auto task = runtime.spawn([](Receiver<int> receiver) -> awaitable<int> {
    co_return (co_await receiver.receive()).value_or(-1);
  }(std::move(receiver)));
  auto timed_out = waiter.spawn(task.wait_for(std::chrono::milliseconds(20)));
  auto first = timed_out.join_for(std::chrono::seconds(30));
  // There are two layers here: the waiter's own task completes with a value, and that value is the
  // optional from wait_for, empty because 20 ms passed first.
  ASSERT_TRUE(first && first->value);
  EXPECT_FALSE(first->value->has_value());

  // The expired wait must not have ended the task: this 5 still reaches its receive, where a
  // cancelled one could not return it.
  sender.try_send(5);
  auto second = waiter.spawn(task.wait_for(std::chrono::seconds(30))).join_for(std::chrono::seconds(30));
  ASSERT_TRUE(second && second->value && second->value->has_value());
  EXPECT_EQ((*second->value)->value, 5);
}

TEST(Task, EscapedExceptionIsAFailureWithSecretsRedacted) {
  Runtime runtime("kelvra-test-task");
  const std::pair<std::string, std::string> rows[] = {
      {"boom", "boom"},
      {"GET /v1?key=sk-123 failed", "GET /v1?key=<redacted> failed"},
  };
  for (const auto& [thrown, reported] : rows) {
    // A fresh capture for each row keeps the count of 1 below from including an earlier row's
    // failure line.
    log::Capture capture;
    auto task = runtime.spawn([](std::string thrown) -> awaitable<int> {
      throw std::runtime_error(thrown);
      // Never reached, but a co_return makes the lambda a coroutine, so the throw happens inside
      // the task and not in the call to spawn.
      co_return 0;
    }(thrown));
    auto outcome = task.join_for(std::chrono::seconds(30));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, Status::Failed);
    EXPECT_EQ(outcome->failure, reported);
    EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_TASK failed: " + reported).size(), 1u);
  }
}

TEST(Task, CarriesResultsAndMoveOnlyValues) {
  Runtime runtime("kelvra-test-task");
  auto failed = runtime.spawn([]() -> awaitable<Result<int>> { co_return fail(ErrorKind::Io, "读取失败"); }());
  auto owned = runtime.spawn([]() -> awaitable<std::unique_ptr<int>> { co_return std::make_unique<int>(7); }());
  auto [sender, receiver] = make_channel<int>(1);
  auto aborted = runtime.spawn([](Receiver<int> receiver) -> awaitable<Result<std::unique_ptr<int>>> {
    co_await receiver.receive();
    co_return std::make_unique<int>(8);
  }(std::move(receiver)));
  aborted.abort();

  auto failed_outcome = failed.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(failed_outcome && failed_outcome->value);
  // A returned error is still a value: the outcome holds a Result that is not ok, unlike an
  // escaped exception, which gives Status::Failed.
  ASSERT_FALSE(failed_outcome->value->ok());
  EXPECT_EQ(failed_outcome->value->error().kind, ErrorKind::Io);

  auto owned_outcome = owned.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(owned_outcome && owned_outcome->value);
  EXPECT_EQ(**owned_outcome->value, 7);
  // The value went to the first waiter.
  auto again = owned.join_for(std::chrono::seconds(30));
  // A later join still gets an outcome and its status; only the move-only value is missing.
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, TaskOutcome<std::unique_ptr<int>>::Status::Completed);
  EXPECT_FALSE(again->value);

  auto aborted_outcome = aborted.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(aborted_outcome);
  EXPECT_EQ(aborted_outcome->status, TaskOutcome<Result<std::unique_ptr<int>>>::Status::Aborted);
}

}  // namespace
}  // namespace kelvra
