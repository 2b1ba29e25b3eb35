/*
 * Gives coroutines a clock that moves only when a test calls advance(). Each wait registers its
 * deadline with a timer that serves purely as a wake-up signal, and advance() cancels the timers
 * whose deadlines have been reached. The mutex guards the waiter list, and each change to its
 * membership is announced so that tests can wait for code to start waiting before they move time.
 */
#include "testing/fake_provider/manual_wait_clock.h"

#include <algorithm>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "base/wait_list.h"

namespace kelvra::testing {
namespace {

constexpr auto generous = std::chrono::seconds(30);

}  // namespace

ManualWaitClock::ManualWaitClock(std::chrono::system_clock::time_point start) : clock_(start) {}

Wait<void> ManualWaitClock::wait_until(std::chrono::steady_clock::time_point deadline) {
  return Wait<void>(wait_until_reached(deadline));
}

boost::asio::awaitable<void> ManualWaitClock::wait_until_reached(std::chrono::steady_clock::time_point deadline) {
  auto executor = co_await boost::asio::this_coro::executor;
  // Never expires by itself in practice; a cancel is what ends the wait on it.
  auto timer = std::make_shared<boost::asio::steady_timer>(executor, std::chrono::steady_clock::time_point::max());
  {
    // Checking the time and registering share one lock, so advance() cannot slip in between and
    // miss this waiter.
    std::lock_guard lock(mutex_);
    if (clock_.steady_now() >= deadline) co_return;
    waiters_.push_back({deadline, timer});
    changed_.notify_all();
  }
  // However the wait ends, it leaves the list.
  struct Unregister {
    ManualWaitClock& clock;
    std::shared_ptr<boost::asio::steady_timer> timer;
    ~Unregister() {
      std::lock_guard lock(clock.mutex_);
      std::erase_if(clock.waiters_, [&](const Waiter& waiter) { return waiter.timer == timer; });
      clock.changed_.notify_all();
    }
  } unregister{*this, timer};
  auto cancellation = co_await boost::asio::this_coro::cancellation_state;
  for (;;) {
    if (wait_is_cancelled(cancellation)) co_return;
    // The tuple form returns the cancel as an error code instead of throwing it. The loop then
    // tells a reached deadline from a cancelled wait.
    co_await timer->async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
    if (clock_.steady_now() >= deadline) co_return;
    timer->expires_at(std::chrono::steady_clock::time_point::max());
  }
}

// True means already due, with nothing registered. After false the caller must pass the same timer
// to forget_wake(), since no guard removes it here.
bool ManualWaitClock::due_or_wake(std::chrono::steady_clock::time_point deadline,
                                  const std::shared_ptr<boost::asio::steady_timer>& wake) {
  std::lock_guard lock(mutex_);
  if (clock_.steady_now() >= deadline) return true;
  waiters_.push_back({deadline, wake});
  changed_.notify_all();
  return false;
}

void ManualWaitClock::forget_wake(const std::shared_ptr<boost::asio::steady_timer>& wake) {
  std::lock_guard lock(mutex_);
  std::erase_if(waiters_, [&](const Waiter& waiter) { return waiter.timer == wake; });
  changed_.notify_all();
}

void ManualWaitClock::advance(std::chrono::nanoseconds by) {
  std::lock_guard lock(mutex_);
  clock_.advance(by);
  const auto now = clock_.steady_now();
  for (const Waiter& waiter : waiters_) {
    if (waiter.deadline <= now) {
      // Cancelling from the timer's own executor keeps this thread off a timer the waiter may be
      // using. The captured pointer keeps the timer alive even if its waiter has left the list by
      // then. Entries stay listed until their owners remove them, so waiters() may still count
      // them just after an advance.
      boost::asio::post(waiter.timer->get_executor(), [timer = waiter.timer] { timer->cancel(); });
    }
  }
}

std::size_t ManualWaitClock::waiters() const {
  std::lock_guard lock(mutex_);
  return waiters_.size();
}

bool ManualWaitClock::wait_for_waiters(std::size_t count) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, generous, [&] { return waiters_.size() >= count; });
}

bool ManualWaitClock::wait_for_waiter_at(std::chrono::steady_clock::time_point deadline) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, generous, [&] {
    return std::any_of(waiters_.begin(), waiters_.end(),
                       [&](const Waiter& waiter) { return waiter.deadline == deadline; });
  });
}

// Strictly later: a waiter whose deadline equals `instant` does not count.
bool ManualWaitClock::wait_for_waiter_after(std::chrono::steady_clock::time_point instant) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, generous, [&] {
    return std::any_of(waiters_.begin(), waiters_.end(), [&](const Waiter& waiter) { return waiter.deadline > instant; });
  });
}

}  // namespace kelvra::testing
