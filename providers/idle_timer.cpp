/*
 * Provides the steady-clock idle wait behind one shared timer object.
 */
#include "providers/idle_timer.h"

#include "base/timer.h"

namespace kelvra::providers {
namespace {

class SteadyIdleTimer final : public IdleTimer {
 public:
  Wait<void> wait(std::chrono::nanoseconds period) override {
    return sleep_for(std::chrono::duration_cast<std::chrono::steady_clock::duration>(period));
  }
};

}  // namespace

std::shared_ptr<IdleTimer> system_idle_timer() {
  // Created on first use; it holds no state, so sessions can share it.
  static const auto timer = std::make_shared<SteadyIdleTimer>();
  return timer;
}

}  // namespace kelvra::providers
