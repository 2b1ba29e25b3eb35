#pragma once

#include <chrono>
#include <memory>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include "base/clock.h"
#include "base/wait_list.h"

namespace kelvra::engine {

// A clock whose instants the engine can also wait for: the drive loop's tick
// grid and its final-usage deadline. Tests substitute a clock that moves only
// when told to, so the engine's timing rules run without real waiting.
class WaitClock : public Clock {
 public:
  // Completes once steady_now() has reached `deadline` (at once when it
  // already has). Runs on the calling coroutine's executor. A Wait: as a
  // select's loser it ends at once.
  virtual Wait<void> wait_until(std::chrono::steady_clock::time_point deadline) = 0;

  // For a coroutine that waits on several sources at once, parked on its
  // own `wake` timer (expiring never until this call): true when `deadline`
  // has come; otherwise the wait on `wake` ends at `deadline`, unless
  // forget_wake() came first. The system clock sets the timer's expiry.
  virtual bool due_or_wake(std::chrono::steady_clock::time_point deadline,
                           const std::shared_ptr<boost::asio::steady_timer>& wake) = 0;
  virtual void forget_wake(const std::shared_ptr<boost::asio::steady_timer>& wake) = 0;

  // The system's clocks and the runtime's steady timer.
  static WaitClock& system();
};

}  // namespace kelvra::engine
