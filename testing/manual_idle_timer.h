#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/asio/steady_timer.hpp>

#include "base/clock.h"
#include "providers/idle_timer.h"

namespace kelvra::testing {

using namespace std::chrono_literals;

// An idle timer whose waits end only when the test moves a ManualClock past
// them, so a session writer's idle behaviour is stepped through without
// sleeping. Waits run on the session's thread; advance() and
// wait_for_waiter() are called from the test thread.
//
// A step: wait_for_waiter() (the writer is between expiries and waiting),
// then advance() by the writer's idle period.
class ManualIdleTimer final : public providers::IdleTimer {
 public:
  // `clock` must outlive every wait.
  explicit ManualIdleTimer(ManualClock& clock);

  Wait<void> wait(std::chrono::nanoseconds period) override;

  // Moves the clock on and ends every wait whose period has now passed.
  void advance(std::chrono::nanoseconds by);
  // Waits until some wait is pending and has not run out; false when
  // `deadline` passed first.
  bool wait_for_waiter(std::chrono::milliseconds deadline = 10s) const;

 private:
  boost::asio::awaitable<void> wait_until_due(std::chrono::nanoseconds period);

  struct Waiter {
    std::chrono::steady_clock::time_point due;
    std::shared_ptr<boost::asio::steady_timer> timer;
    bool fired = false;
  };
  // Shared with every wait, which may be dropped after the timer object.
  struct State {
    explicit State(ManualClock& clock) : clock(clock) {}
    ManualClock& clock;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<Waiter>> waiters;
  };
  std::shared_ptr<State> state_;
};

}  // namespace kelvra::testing
