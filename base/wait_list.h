#pragma once

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kelvra {

// An awaitable that, as a losing branch of select, leaves what it waited on
// untouched and ends at once with a value that takes nothing (no message,
// not changed, not sent, an Aborted task outcome, an empty permit, the
// timer's end) instead of throwing: a loop that selects on every turn loses
// most branches, and an exception per loser costs more than the loop's work.
// select discards that value. The waits of this kit (channels, watches,
// tasks, the async lock, timers) are Waits; a branch of several steps may be
// one when it checks wait_is_cancelled before acting on what a wait gave it.
// Awaited directly, or passed on as a plain awaitable, it is an ordinary
// awaitable whose cancellation throws operation_aborted.
template <class T>
class Wait : public boost::asio::awaitable<T> {
 public:
  explicit Wait(boost::asio::awaitable<T> wait) : boost::asio::awaitable<T>(std::move(wait)) {}
};

namespace detail {

// select cancels a losing Wait with the total type on top of terminal: total
// says the branch leaves no trace. The branch's own I/O still sees terminal
// cancellation only, and any other cancellation (an aborted task) throws.
inline constexpr boost::asio::cancellation_type_t lost_select_cancellation =
    boost::asio::cancellation_type::terminal | boost::asio::cancellation_type::total;
}  // namespace detail

// Asked by every Wait before it waits again and before it takes anything:
// false while the caller is not cancelled; true when it lost a select as a
// Wait (it then ends at once with a value that takes nothing); any other
// cancellation ends it with operation_aborted.
inline bool wait_is_cancelled(const boost::asio::cancellation_state& cancellation) {
  const auto cancelled = cancellation.cancelled();
  if (cancelled == boost::asio::cancellation_type::none) return false;
  if ((cancelled & boost::asio::cancellation_type::total) != boost::asio::cancellation_type::none) return true;
  throw boost::system::system_error(boost::asio::error::operation_aborted);
}

namespace detail {

// The waiters of one shared state (a channel, a watch, a task), whichever
// kind they are: coroutines on a single-threaded io_context or plain threads.
// Every call is made with the owner's mutex held through `lock`.
//
// A waiting coroutine parks on a steady timer of its own executor; a notify
// posts the timer's cancel to that executor, so the wake-up runs on the
// waiter's thread and never races its wait. Wake-ups may be spurious: callers
// re-check their condition in a loop.
class WaitList {
 public:
  using Clock = std::chrono::steady_clock;

  // Releases `lock` while suspended and holds it again on return. Returns
  // false when `deadline` passed first. A cancelled caller wakes here and
  // asks wait_is_cancelled before it waits again (Asio would throw).
  boost::asio::awaitable<bool> async_wait(std::unique_lock<std::mutex>& lock,
                                          std::optional<Clock::time_point> deadline = std::nullopt) {
    auto executor = co_await boost::asio::this_coro::executor;
    auto timer = std::make_shared<boost::asio::steady_timer>(executor);
    timer->expires_at(deadline.value_or(Clock::time_point::max()));
    timers_.push_back(timer);
    // Keeps the list free of this timer however the wait ends, also when the
    // frame is destroyed with its io_context.
    struct Unregister {
      WaitList& list;
      std::unique_lock<std::mutex>& lock;
      std::shared_ptr<boost::asio::steady_timer> timer;
      ~Unregister() {
        if (!lock.owns_lock()) lock.lock();
        std::erase(list.timers_, timer);
      }
    } unregister{*this, lock, timer};
    lock.unlock();
    auto [error] = co_await timer->async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
    lock.lock();
    co_return !(deadline && !error);
  }

  void wait(std::unique_lock<std::mutex>& lock) { condition_.wait(lock); }

  // False when `deadline` passed.
  bool wait_until(std::unique_lock<std::mutex>& lock, Clock::time_point deadline) {
    return condition_.wait_until(lock, deadline) == std::cv_status::no_timeout;
  }

  // For a coroutine that waits on several states at once with one timer of
  // its own: the next notify cancels `wake` (on its executor) and forgets it.
  void add(std::shared_ptr<boost::asio::steady_timer> wake) { timers_.push_back(std::move(wake)); }
  void remove(const std::shared_ptr<boost::asio::steady_timer>& wake) { std::erase(timers_, wake); }

  void notify_all() {
    for (auto& timer : timers_) {
      boost::asio::post(timer->get_executor(), [timer] { timer->cancel(); });
    }
    timers_.clear();
    condition_.notify_all();
  }

 private:
  std::condition_variable condition_;
  std::vector<std::shared_ptr<boost::asio::steady_timer>> timers_;
};

}  // namespace detail
}  // namespace kelvra
