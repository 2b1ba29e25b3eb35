#pragma once

#include <chrono>
#include <memory>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

namespace kelvra {

// One timer for a loop that looks at its sources in a fixed order and, when
// none is ready, parks until one of them may have become ready or a
// deadline passes. `enlist(wake)` registers the timer with every source
// (Receiver::ready_or_wake, WatchReceiver::changed_or_wake) and says whether
// one is ready already; `release(wake)` forgets it again. Wake-ups may be
// spurious: the loop looks at its sources again. Nothing is taken from a
// source here, so an aborted wait leaves them untouched.
class WakeTimer {
 public:
  using Timer = boost::asio::steady_timer;
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit WakeTimer(boost::asio::any_io_executor executor) : timer_(std::make_shared<Timer>(std::move(executor))) {}

  template <class Enlist, class Release>
  boost::asio::awaitable<void> park(Enlist enlist, Release release, TimePoint deadline = TimePoint::max()) {
    timer_->expires_at(deadline);
    if (!enlist(timer_)) {
      auto [woken] = co_await timer_->async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
      (void)woken;
    }
    release(timer_);
    // A source's wake and an abort both end the wait alike; only the abort
    // leaves the task cancelled.
    auto cancellation = co_await boost::asio::this_coro::cancellation_state;
    if (cancellation.cancelled() != boost::asio::cancellation_type::none) {
      throw boost::system::system_error(boost::asio::error::operation_aborted);
    }
  }

 private:
  std::shared_ptr<Timer> timer_;
};

}  // namespace kelvra
