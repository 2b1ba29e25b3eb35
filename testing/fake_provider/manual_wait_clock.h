#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/asio/steady_timer.hpp>

#include "base/clock.h"
#include "engine/wait_clock.h"

namespace kelvra::testing {

// The engine's clock on a ManualClock: time moves only with advance(), and
// waits for an instant end when advance() reaches it. The waiting coroutines
// run on their own runtime; advance() and the queries work from any thread.
class ManualWaitClock final : public engine::WaitClock {
 public:
  explicit ManualWaitClock(std::chrono::system_clock::time_point start =
                               std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));

  std::chrono::steady_clock::time_point steady_now() const override { return clock_.steady_now(); }
  std::chrono::system_clock::time_point system_now() const override { return clock_.system_now(); }
  Wait<void> wait_until(std::chrono::steady_clock::time_point deadline) override;
  bool due_or_wake(std::chrono::steady_clock::time_point deadline,
                   const std::shared_ptr<boost::asio::steady_timer>& wake) override;
  void forget_wake(const std::shared_ptr<boost::asio::steady_timer>& wake) override;

  // Moves the time on and wakes every wait whose instant has come.
  void advance(std::chrono::nanoseconds by);

  // Waits pending now.
  std::size_t waiters() const;
  // Blocks until at least `count` waits are pending; false after 30 s.
  bool wait_for_waiters(std::size_t count) const;
  // Blocks until a wait for exactly `deadline` is pending; false after 30 s.
  // A loop that waits for its next tick is parked there, whatever waits it
  // has just finished.
  bool wait_for_waiter_at(std::chrono::steady_clock::time_point deadline) const;
  // Blocks until a wait ending after `instant` is pending; false after 30 s.
  // After advance() to `instant`: the loop has run what came due and parked.
  bool wait_for_waiter_after(std::chrono::steady_clock::time_point instant) const;

 private:
  boost::asio::awaitable<void> wait_until_reached(std::chrono::steady_clock::time_point deadline);

  struct Waiter {
    std::chrono::steady_clock::time_point deadline;
    std::shared_ptr<boost::asio::steady_timer> timer;
  };

  ManualClock clock_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Waiter> waiters_;
};

}  // namespace kelvra::testing
