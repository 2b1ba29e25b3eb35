/*
 * Serves time reads and waits from the real clocks through one shared object without state of its
 * own.
 */
#include "engine/wait_clock.h"

#include "base/timer.h"

namespace kelvra::engine {
namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

class SystemWaitClock final : public WaitClock {
 public:
  SteadyTime steady_now() const override { return std::chrono::steady_clock::now(); }
  std::chrono::system_clock::time_point system_now() const override { return std::chrono::system_clock::now(); }

  Wait<void> wait_until(SteadyTime deadline) override { return sleep_until(deadline); }

  bool due_or_wake(SteadyTime deadline, const std::shared_ptr<boost::asio::steady_timer>& wake) override {
    if (steady_now() >= deadline) return true;
    // Setting the expiry cancels waits already pending on the timer, so this has to come before
    // the caller starts its wait.
    wake->expires_at(deadline);
    return false;
  }
  // due_or_wake() records nothing outside the timer, so there is no registration to undo.
  void forget_wake(const std::shared_ptr<boost::asio::steady_timer>&) override {}
};

}  // namespace

WaitClock& WaitClock::system() {
  static SystemWaitClock clock;
  return clock;
}

}  // namespace kelvra::engine
