/*
 * Checks that AsyncLock admits one holder at a time, that a waiter which gives up leaves no trace,
 * and that a permit ends with the coroutine frame that owns it. The first case contends for the
 * lock from two runtimes; the others drive a local io_context by hand, so the test decides when a
 * coroutine runs. Each case ends by taking the lock with try_acquire, which shows that no permit
 * was left behind.
 */
#include "base/async_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "base/runtime.h"
#include "base/select.h"

namespace kelvra {
namespace {

using namespace std::chrono_literals;
using boost::asio::awaitable;

awaitable<void> pause(std::chrono::milliseconds duration) {
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, duration);
  // as_tuple returns the error code instead of throwing, so a timer cancelled under the wait ends
  // the pause normally.
  co_await timer.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
}

TEST(AsyncLock, OneHolderAtATimeAcrossRuntimes) {
  AsyncLock lock;
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  auto work = [&]() -> awaitable<int> {
    for (int i = 0; i < 20; ++i) {
      auto permit = co_await lock.acquire();
      const int now = ++inside;
      if (now > most) most = now;
      // Suspends while holding the permit, which gives the other runtime's task time to enter if
      // the lock let it.
      co_await pause(1ms);
      --inside;
    }
    co_return 0;
  };
  Runtime first("kelvra-test-a");
  Runtime second("kelvra-test-b");
  auto a = first.spawn(work());
  auto b = second.spawn(work());
  ASSERT_TRUE(a.join_for(30s));
  ASSERT_TRUE(b.join_for(30s));
  EXPECT_EQ(most.load(), 1);
  EXPECT_TRUE(lock.try_acquire().holds());
}

TEST(AsyncLock, LosingOrCancelledWaiterLeavesTheLockAsItWas) {
  AsyncLock lock;
  boost::asio::io_context io;
  auto held = lock.try_acquire();
  ASSERT_TRUE(held.holds());
  bool timer_won = false;
  boost::asio::co_spawn(io, [&]() -> awaitable<void> {
    auto outcome = co_await select(lock.acquire(), pause(5ms));
    timer_won = outcome.index() == 1;
  }, boost::asio::detached);
  io.run();
  EXPECT_TRUE(timer_won);
  // Still held by its holder, and free once it lets go.
  EXPECT_FALSE(lock.try_acquire().holds());
  // Assigning an empty permit gives the lock back here rather than at the end of the scope.
  held = AsyncLock::Permit();
  EXPECT_TRUE(lock.try_acquire().holds());
}

TEST(AsyncLock, PermitGoesWithItsFrame) {
  AsyncLock lock;
  {
    boost::asio::io_context io;
    boost::asio::co_spawn(io, [&]() -> awaitable<void> {
      auto permit = co_await lock.acquire();
      co_await pause(1h);
    }, boost::asio::detached);
    // Runs the coroutine until it parks in the pause, then returns without waiting out the hour.
    io.poll();
    EXPECT_FALSE(lock.try_acquire().holds());
  }  // the io_context destroys the suspended frame
  EXPECT_TRUE(lock.try_acquire().holds());
}

}  // namespace
}  // namespace kelvra
