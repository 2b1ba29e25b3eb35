#include "app/account/cancel_signal.h"

#include <gtest/gtest.h>

#include "testing/run_coroutine.h"

namespace kelvra::app::account {
namespace {

using boost::asio::awaitable;

awaitable<int> answer(int value) { co_return value; }

// Cancels and answers in the same step, as a reply racing a click would.
awaitable<int> cancel_then_answer(CancelSender& sender, int value) {
  sender.send(true);
  co_return value;
}

awaitable<std::optional<int>> race(CancelSignal cancel, awaitable<int> work) {
  co_return co_await race_cancellation(std::move(cancel), std::move(work));
}

TEST(CancelSignal, ValueAndChangeChecks) {
  auto watch = make_cancel_signal();
  EXPECT_FALSE(cancel_requested(watch.receiver));
  EXPECT_FALSE(cancel_changed(watch.receiver));
  {
    CancelSender dropped = std::move(watch.sender);
  }
  // Dropped without sending true: a change, but the value is still false.
  EXPECT_FALSE(cancel_requested(watch.receiver));
  EXPECT_TRUE(cancel_changed(watch.receiver));
}

TEST(CancelSignal, RaceFavoursCancellation) {
  // Many rounds, since select starts its branches in random order.
  for (int round = 0; round < 50; ++round) {
    auto quiet = make_cancel_signal();
    EXPECT_EQ(kelvra::testing::run_coroutine(race(quiet.receiver, answer(7))), 7);

    auto racing = make_cancel_signal();
    EXPECT_EQ(kelvra::testing::run_coroutine(race(racing.receiver, cancel_then_answer(racing.sender, 7))),
              std::nullopt);

    auto dropped = make_cancel_signal();
    { CancelSender gone = std::move(dropped.sender); }
    EXPECT_EQ(kelvra::testing::run_coroutine(race(dropped.receiver, answer(7))), std::nullopt);
  }
}

}  // namespace
}  // namespace kelvra::app::account
