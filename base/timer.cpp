/*
 * Turns steady-clock deadlines into coroutine waits that can be cancelled. The free functions lead
 * to sleep_until, which makes a timer for each wait, while a Timer object reuses its own; both
 * paths end in wait_for_expiry.
 */
#include "base/timer.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace kelvra {
namespace {

// The timer lives in this coroutine's frame, so it lasts as long as the wait on it.
boost::asio::awaitable<void> sleep_on_own_timer(std::chrono::steady_clock::time_point deadline) {
  Timer timer(co_await boost::asio::this_coro::executor);
  co_await timer.wait_until(deadline);
}

}  // namespace

Timer::Timer(boost::asio::any_io_executor executor) : timer_(std::move(executor)) {}

Wait<void> Timer::wait_until(std::chrono::steady_clock::time_point deadline) {
  return Wait<void>(wait_for_expiry(deadline));
}

boost::asio::awaitable<void> Timer::wait_for_expiry(std::chrono::steady_clock::time_point deadline) {
  auto cancellation = co_await boost::asio::this_coro::cancellation_state;
  if (wait_is_cancelled(cancellation)) co_return;
  // Setting the expiry cancels a wait still pending on this timer, which is why waits must not
  // overlap.
  timer_.expires_at(deadline);
  // An error is a cancellation: a lost select ends here, an abort throws.
  auto [error] = co_await timer_.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
  if (error) wait_is_cancelled(cancellation);
}

Wait<void> sleep_until(std::chrono::steady_clock::time_point deadline) {
  return Wait<void>(sleep_on_own_timer(deadline));
}

Wait<void> sleep_for(std::chrono::steady_clock::duration duration) {
  // The clock is read when sleep_for is called, so time that passes before the Wait is awaited
  // counts towards the duration.
  return sleep_until(std::chrono::steady_clock::now() + duration);
}

Wait<void> wait_forever() { return sleep_until(std::chrono::steady_clock::time_point::max()); }

}  // namespace kelvra
