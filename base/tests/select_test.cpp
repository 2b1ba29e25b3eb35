#include "base/select.h"

#include <gtest/gtest.h>

#include "base/channel.h"
#include "base/runtime.h"
#include "base/tests/run_on.h"

namespace kelvra {
namespace {

using boost::asio::awaitable;
using testing::run_on;

TEST(Select, NoBranchIsStarvedWhenBothAreAlwaysReady) {
  Runtime runtime("kelvra-test-select");
  auto wins = run_on(runtime, []() -> awaitable<std::array<int, 2>> {
    auto a = make_unbounded_channel<int>();
    auto b = make_unbounded_channel<int>();
    for (int i = 0; i < 200; ++i) {
      a.sender.try_send(i);
      b.sender.try_send(i);
    }
    std::array<int, 2> won{};
    for (int round = 0; round < 200; ++round) {
      auto chosen = co_await select(a.receiver.receive(), b.receiver.receive());
      ++won[chosen.index()];
    }
    co_return won;
  }());
  EXPECT_GT(wins[0], 0);
  EXPECT_GT(wins[1], 0);
}

TEST(Select, TheLosingBranchTakesNoMessage) {
  Runtime runtime("kelvra-test-select");
  auto left = run_on(runtime, []() -> awaitable<std::size_t> {
    auto a = make_unbounded_channel<int>();
    auto b = make_unbounded_channel<int>();
    a.sender.try_send(1);
    b.sender.try_send(2);
    auto chosen = co_await select(a.receiver.receive(), b.receiver.receive());
    std::size_t remaining = 0;
    if (a.receiver.try_receive().status == ReceiveStatus::Received) ++remaining;
    if (b.receiver.try_receive().status == ReceiveStatus::Received) ++remaining;
    co_return remaining + (chosen.index() < 2 ? 1 : 0);
  }());
  EXPECT_EQ(left, 2u);  // one delivered by select, one still queued
}

TEST(Select, WaitsForTheFirstToFinish) {
  Runtime runtime("kelvra-test-select");
  auto [sender, receiver] = make_channel<std::string>(1);
  std::thread late([sender = std::move(sender)]() mutable { sender.send_blocking("late"); });
  auto chosen = run_on(runtime, [](Receiver<std::string> receiver) -> awaitable<std::variant<std::monostate, std::optional<std::string>>> {
    auto never = make_channel<int>(1);
    co_return co_await select(
        [](Receiver<int>& r) -> awaitable<void> { co_await r.receive(); }(never.receiver),
        receiver.receive());
  }(std::move(receiver)));
  late.join();
  ASSERT_EQ(chosen.index(), 1u);
  EXPECT_EQ(std::get<1>(chosen), "late");
}

}  // namespace
}  // namespace kelvra

namespace kelvra {
namespace {

TEST(Select, AbortingTheSelectingTaskEndsEveryBranch) {
  Runtime runtime("kelvra-test-select");
  auto a = make_channel<int>(1);
  auto b = make_channel<int>(1);
  auto task = runtime.spawn([](Receiver<int> a, Receiver<int> b) -> boost::asio::awaitable<std::size_t> {
    auto chosen = co_await select(a.receive(), b.receive());
    co_return chosen.index();
  }(std::move(a.receiver), std::move(b.receiver)));
  EXPECT_FALSE(task.join_for(std::chrono::milliseconds(10)));
  task.abort();
  auto outcome = task.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->status, TaskOutcome<std::size_t>::Status::Aborted);
  // Both receivers went with the task's frame.
  EXPECT_TRUE(a.sender.is_closed());
  EXPECT_TRUE(b.sender.is_closed());
}

}  // namespace
}  // namespace kelvra
