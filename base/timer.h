#pragma once

#include <chrono>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include "base/wait_list.h"

namespace kelvra {

// Timer waits on the calling coroutine's executor. They are Waits: as a
// select's loser they end at once; an aborted caller ends with
// operation_aborted.

// Completes at `deadline`, at once when it has passed.
Wait<void> sleep_until(std::chrono::steady_clock::time_point deadline);
Wait<void> sleep_for(std::chrono::steady_clock::duration duration);
// Completes only when cancelled: the branch of a select that must not win.
Wait<void> wait_forever();

// One steady timer for a loop that waits for instant after instant (a tick
// grid), so that no timer is made per wait. One wait at a time, on the
// executor it was made for; it must outlive its waits.
class Timer {
 public:
  explicit Timer(boost::asio::any_io_executor executor);

  // Completes at `deadline`, at once when it has passed.
  Wait<void> wait_until(std::chrono::steady_clock::time_point deadline);

 private:
  boost::asio::awaitable<void> wait_for_expiry(std::chrono::steady_clock::time_point deadline);

  boost::asio::steady_timer timer_;
};

}  // namespace kelvra
