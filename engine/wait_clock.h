#pragma once

#include <chrono>

#include <boost/asio/awaitable.hpp>

#include "base/clock.h"

namespace kelvra::engine {

// A clock whose instants the engine can also wait for: the drive loop's tick
// grid and its final-usage deadline. Tests substitute a clock that moves only
// when told to, so the engine's timing rules run without real waiting.
class WaitClock : public Clock {
 public:
  // Completes once steady_now() has reached `deadline` (at once when it
  // already has). Runs on the calling coroutine's executor; cancelling the
  // coroutine ends the wait with Asio's operation_aborted.
  virtual boost::asio::awaitable<void> wait_until(std::chrono::steady_clock::time_point deadline) = 0;

  // The system's clocks and the runtime's steady timer.
  static WaitClock& system();
};

}  // namespace kelvra::engine
