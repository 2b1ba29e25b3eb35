/*
 * Checks that the waits of one thread draw on a shared span of time and that a stop request ends
 * them early. Each test puts budgets on the stack and then waits; the waits find the budget
 * through the thread, not through an argument.
 */
#include "base/wait_budget.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/budgeted_receive.h"

namespace kelvra {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(WaitBudget, WaitsShareWhatIsLeftAndWithoutABudgetKeepTheirOwn) {
  const auto far = Clock::now() + 1h;
  EXPECT_EQ(BudgetedWait(far).deadline(), far);
  EXPECT_FALSE(BudgetedWait(far).budgeted());

  auto [sender, receiver] = make_channel<int>(1);
  const ScopedWaitBudget budget(200ms, {});
  // This temporary is destroyed within the statement, so it charges almost nothing and the receive
  // below still has nearly the whole 200 ms.
  const auto limited = BudgetedWait(far).deadline();
  EXPECT_LE(limited, Clock::now() + 200ms);
  // The first wait takes the whole share; the next gets nothing.
  EXPECT_EQ(receive_within_budget(receiver).status, ReceiveStatus::Timeout);
  EXPECT_TRUE(budget.exhausted());
  EXPECT_TRUE(BudgetedWait(far).over());
  // A message already there is still taken.
  ASSERT_EQ(sender.try_send(7).status, SendStatus::Sent);
  const ReceiveResult<int> late = receive_within_budget(receiver);
  EXPECT_EQ(late.status, ReceiveStatus::Received);
  EXPECT_EQ(late.value, 7);
}

TEST(WaitBudget, TheStopEndsAWaitAtOnceAndNestedBudgetsHoldInside) {
  std::stop_source stop;
  auto [sender, receiver] = make_channel<int>(1);  // the sender keeps it open
  const ScopedWaitBudget outer(1h, stop.get_token());
  {
    // A zero share is used up from the start, whatever the wait's own deadline; leaving the block
    // makes the outer hour current again.
    const ScopedWaitBudget inner(0ms, {});
    EXPECT_TRUE(BudgetedWait(Clock::now() + 1h).over());
  }
  EXPECT_FALSE(BudgetedWait(Clock::now() + 1h).over());
  std::thread stopping([&] { stop.request_stop(); });
  EXPECT_EQ(receive_within_budget(receiver).status, ReceiveStatus::Timeout);
  stopping.join();
  EXPECT_TRUE(outer.exhausted());
}

}  // namespace
}  // namespace kelvra
