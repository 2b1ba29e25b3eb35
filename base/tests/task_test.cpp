#include "base/task.h"

#include <gtest/gtest.h>

#include <boost/asio/steady_timer.hpp>

#include "base/channel.h"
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
  auto task = runtime.spawn([](std::shared_ptr<int> held, Receiver<int> receiver) -> awaitable<int> {
    co_await receiver.receive();  // nothing ever comes
    co_return *held;
  }(held, std::move(receiver)));
  EXPECT_FALSE(task.join_for(std::chrono::milliseconds(10)));
  task.abort();
  auto outcome = task.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, Status::Aborted);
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
  ASSERT_TRUE(first && first->value);
  EXPECT_FALSE(first->value->has_value());

  sender.try_send(5);
  auto second = waiter.spawn(task.wait_for(std::chrono::seconds(30))).join_for(std::chrono::seconds(30));
  ASSERT_TRUE(second && second->value && second->value->has_value());
  EXPECT_EQ((*second->value)->value, 5);
}

TEST(Task, EscapedExceptionIsAFailure) {
  Runtime runtime("kelvra-test-task");
  log::Capture capture;
  auto task = runtime.spawn([]() -> awaitable<int> {
    throw std::runtime_error("boom");
    co_return 0;
  }());
  auto outcome = task.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, Status::Failed);
  EXPECT_EQ(outcome->failure, "boom");
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_TASK failed: boom").size(), 1u);
}

}  // namespace
}  // namespace kelvra
