#pragma once

#include <chrono>
#include <memory>

#include "base/wait_list.h"

namespace kelvra::providers {

// The wait behind a session writer's idle period. The system timer uses the
// runtime's steady timers; tests substitute one driven by a ManualClock, so
// idle behaviour is checked without sleeping.
class IdleTimer {
 public:
  virtual ~IdleTimer() = default;

  // Completes once `period` has passed, on the calling coroutine's executor.
  // A Wait: as a select's loser it ends at once and leaves nothing behind.
  virtual Wait<void> wait(std::chrono::nanoseconds period) = 0;
};

std::shared_ptr<IdleTimer> system_idle_timer();

}  // namespace kelvra::providers
