/*
 * Turns idle waits into coroutines that end when a test moves a manual clock. Each wait registers
 * a waiter holding its due time and a timer, then suspends on that timer. Advancing the clock
 * marks the due waiters as fired and posts a cancel to each one's executor, which resumes the
 * coroutine. One mutex guards the waiter list, the fired flags and the clock step.
 */
#include "testing/manual_idle_timer.h"

#include <algorithm>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "base/wait_list.h"

namespace kelvra::testing {

ManualIdleTimer::ManualIdleTimer(ManualClock& clock) : state_(std::make_shared<State>(clock)) {}

Wait<void> ManualIdleTimer::wait(std::chrono::nanoseconds period) { return Wait<void>(wait_until_due(period)); }

boost::asio::awaitable<void> ManualIdleTimer::wait_until_due(std::chrono::nanoseconds period) {
  auto waiter = std::make_shared<Waiter>();
  // At the maximum time point the timer never expires by itself, so only a cancel ends the wait.
  waiter->timer = std::make_shared<boost::asio::steady_timer>(co_await boost::asio::this_coro::executor,
                                                               std::chrono::steady_clock::time_point::max());
  {
    std::lock_guard lock(state_->mutex);
    waiter->due = state_->clock.steady_now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
    // A zero or negative period ends at once and is never registered, so wait_for_waiter() doesn't
    // see it.
    if (period <= std::chrono::nanoseconds::zero()) co_return;
    state_->waiters.push_back(waiter);
  }
  state_->changed.notify_all();
  // However the wait ends, also when its frame is dropped with the runtime.
  struct Unregister {
    std::shared_ptr<State> state;
    std::shared_ptr<Waiter> waiter;
    ~Unregister() {
      std::lock_guard lock(state->mutex);
      std::erase(state->waiters, waiter);
    }
  } unregister{state_, waiter};

  // Ends by our cancel when the clock passed `due`, else by cancellation.
  auto cancellation = co_await boost::asio::this_coro::cancellation_state;
  if (wait_is_cancelled(cancellation)) co_return;
  co_await waiter->timer->async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  {
    std::lock_guard lock(state_->mutex);
    if (waiter->fired) co_return;
  }
  wait_is_cancelled(cancellation);
}

void ManualIdleTimer::advance(std::chrono::nanoseconds by) {
  std::lock_guard lock(state_->mutex);
  state_->clock.advance(by);
  const auto now = state_->clock.steady_now();
  for (const auto& waiter : state_->waiters) {
    // Due at 20 ms: advancing by 15 leaves it waiting, 5 more ends it, as equality counts. A fired
    // waiter stays listed until its coroutine resumes, so it is skipped here.
    if (waiter->fired || waiter->due > now) continue;
    waiter->fired = true;
    // The cancel runs on the waiter's own thread, after its wait has begun.
    boost::asio::post(waiter->timer->get_executor(), [timer = waiter->timer] { timer->cancel(); });
  }
}

bool ManualIdleTimer::wait_for_waiter(std::chrono::milliseconds deadline) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, deadline, [&] {
    return std::any_of(state_->waiters.begin(), state_->waiters.end(),
                       [](const auto& waiter) { return !waiter->fired; });
  });
}

}  // namespace kelvra::testing
