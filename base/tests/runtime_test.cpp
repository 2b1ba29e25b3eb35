/*
 * Checks that a Runtime ends its tasks before its destructor returns, whether or not it was
 * stopped first, and that stop may be called from several threads together. The task handles are
 * kept outside the runtime's scope, so the outcome is read after the runtime has gone.
 */
#include "base/runtime.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/channel.h"
#include "base/select.h"

namespace kelvra {
namespace {

using boost::asio::awaitable;

constexpr auto deadline = std::chrono::seconds(30);

TEST(Runtime, DestroyingItEndsTasksThatWaitInSelect) {
  // The channels live in the task's frame and the select branches refer to
  // them: the frame must not go before the branches do.
  for (int round = 0; round < 50; ++round) {
    auto waiting = make_channel<int>(1);
    std::optional<TaskHandle<void>> task;
    {
      Runtime runtime("kelvra-test-runtime");
      task.emplace(runtime.spawn([](Sender<int> waiting) -> awaitable<void> {
        auto a = make_channel<int>(1);
        auto b = make_channel<int>(1);
        waiting.try_send(1);
        co_await select(a.receiver.receive(), b.receiver.receive());
      }(waiting.sender)));
      // The task sends just before it enters select, so the runtime may go down while the branches
      // are still starting or already waiting. Repeated rounds give both timings a chance.
      ASSERT_EQ(waiting.receiver.receive_for(deadline).status, ReceiveStatus::Received);
    }
    // A limit of zero leaves no time to wait: the outcome must have been set by the time the
    // destructor returned.
    auto outcome = task->join_for(std::chrono::seconds(0));
    ASSERT_TRUE(outcome) << "round " << round;
    EXPECT_EQ(outcome->status, TaskOutcome<void>::Status::Aborted);
    task->abort();  // a handle that outlives its runtime stays safe to use
  }
}

TEST(Runtime, DestroyingItAfterStopStillEndsItsTasks) {
  auto [sender, receiver] = make_channel<int>(1);
  std::optional<TaskHandle<int>> task;
  {
    Runtime runtime("kelvra-test-runtime");
    task.emplace(runtime.spawn([](Receiver<int> receiver) -> awaitable<int> {
      co_return (co_await receiver.receive()).value_or(-1);
    }(std::move(receiver))));
    // The task may not have started yet when stop runs. Nothing is ever sent to it, so it cannot
    // complete in either case.
    runtime.stop();
    runtime.join();
  }
  auto outcome = task->join_for(std::chrono::seconds(0));
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, TaskOutcome<int>::Status::Aborted);
  // The receiver lived in the task's frame, so a closed channel shows that the frame is gone.
  EXPECT_TRUE(sender.is_closed());
}

TEST(Runtime, StopIsSafeFromSeveralThreadsAtOnce) {
  Runtime runtime("kelvra-test-runtime");
  std::vector<std::thread> stoppers;
  for (int i = 0; i < 4; ++i) stoppers.emplace_back([&runtime] { runtime.stop(); });
  for (auto& stopper : stoppers) stopper.join();
  runtime.join();
}

}  // namespace
}  // namespace kelvra
