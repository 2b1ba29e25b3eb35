#pragma once

#include <boost/asio/as_tuple.hpp>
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

namespace kelvra::detail {

// Called by every wait that select may run, after its wait and before it
// takes anything: a losing branch is cancelled, and must leave the shared
// state as it found it and report that it was cancelled.
inline void throw_if_cancelled(const boost::asio::cancellation_state& cancellation) {
  if (cancellation.cancelled() != boost::asio::cancellation_type::none) {
    throw boost::system::system_error(boost::asio::error::operation_aborted);
  }
}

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
  // false when `deadline` passed first. Cancellation of the calling coroutine
  // surfaces as Asio's operation_aborted exception at its next operation.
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

}  // namespace kelvra::detail
