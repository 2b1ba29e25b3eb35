/*
 * Checks a channel that holds one latest value, with each receiver tracking what it has seen.
 * Coroutines wait on a Runtime while the test thread sends or drops the sender; a wake-up that
 * never comes shows as an empty outcome after 30 seconds.
 */
#include "base/watch.h"

#include <gtest/gtest.h>

#include "base/runtime.h"
#include "base/tests/run_on.h"
#include "testing/result_assertions.h"

namespace kelvra {
namespace {

using boost::asio::awaitable;

TEST(Watch, ReceiverWakesOnChangeAndKeepsOnlyTheLatestValue) {
  Runtime runtime("kelvra-test-watch");
  auto [sender, receiver] = make_watch<int>(0);
  EXPECT_FALSE(receiver.has_changed());
  // The coroutine gets its own copy of the receiver, so what it sees leaves the outer receiver's
  // has_changed() untouched.
  auto waiting = runtime.spawn([](WatchReceiver<int> receiver) -> awaitable<int> {
    if (!co_await receiver.changed()) co_return -1;
    co_return receiver.current();
  }(receiver));
  sender.send(1);
  sender.send(2);
  auto outcome = waiting.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(outcome);
  // The coroutine may read between the two sends or after both, so 1 and 2 are both right.
  EXPECT_GE(value_of(outcome->value), 1);
  EXPECT_EQ(receiver.current(), 2);
  EXPECT_TRUE(receiver.has_changed());
  EXPECT_EQ(receiver.borrow_and_mark(), 2);
  EXPECT_FALSE(receiver.has_changed());
}

TEST(Watch, ReceiverWakesWhenTheSenderIsGone) {
  Runtime runtime("kelvra-test-watch");
  auto watch = make_watch<bool>(false);
  auto waiting = runtime.spawn(watch.receiver.changed());
  { auto gone = std::move(watch.sender); }
  auto outcome = waiting.join_for(std::chrono::seconds(30));
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->value, false);
  EXPECT_TRUE(watch.receiver.sender_gone());
  EXPECT_FALSE(watch.receiver.wait_changed_for(std::chrono::milliseconds(1)));
}

TEST(Watch, BlockingWaitTimesOut) {
  auto [sender, receiver] = make_watch<int>(5);
  EXPECT_FALSE(receiver.wait_changed_for(std::chrono::milliseconds(20)));
  // Sent before the wait starts, so the wait must notice a change that is already there.
  sender.send(6);
  EXPECT_TRUE(receiver.wait_changed_for(std::chrono::seconds(5)));
}

}  // namespace
}  // namespace kelvra
