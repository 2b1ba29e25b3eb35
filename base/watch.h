#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/wait_list.h"

namespace kelvra {

namespace detail {

template <class T>
struct WatchState {
  explicit WatchState(T initial) : value(std::move(initial)) {}

  std::mutex mutex;
  T value;
  std::uint64_t version = 0;
  bool sender_gone = false;
  WaitList waits;
};

}  // namespace detail

// The one writing side of a watch: replaces the latest value. Dropping it
// tells every receiver that no further value will come. Thread-safe.
template <class T>
class WatchSender {
 public:
  explicit WatchSender(std::shared_ptr<detail::WatchState<T>> state) : state_(std::move(state)) {}
  WatchSender(WatchSender&&) noexcept = default;
  WatchSender& operator=(WatchSender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~WatchSender() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->sender_gone = true;
    state_->waits.notify_all();
  }

  void send(T value) {
    std::lock_guard lock(state_->mutex);
    state_->value = std::move(value);
    ++state_->version;
    state_->waits.notify_all();
  }

  T current() const {
    std::lock_guard lock(state_->mutex);
    return state_->value;
  }

 private:
  std::shared_ptr<detail::WatchState<T>> state_;
};

// A reader of the latest value. Each copy remembers which value it has seen.
template <class T>
class WatchReceiver {
 public:
  explicit WatchReceiver(std::shared_ptr<detail::WatchState<T>> state) : state_(std::move(state)) {}

  // The latest value; marks it seen.
  T borrow_and_mark() {
    std::lock_guard lock(state_->mutex);
    seen_ = state_->version;
    return state_->value;
  }

  T current() const {
    std::lock_guard lock(state_->mutex);
    return state_->value;
  }

  bool has_changed() const {
    std::lock_guard lock(state_->mutex);
    return state_->version != seen_;
  }

  bool sender_gone() const {
    std::lock_guard lock(state_->mutex);
    return state_->sender_gone;
  }

  // Waits until a value this receiver has not seen arrives (true, and marks it
  // seen) or the sender is gone (false). A cancelled wait marks nothing: as a
  // select's loser it ends with false, an aborted caller with
  // operation_aborted.
  Wait<bool> changed() { return Wait<bool>(wait_for_change()); }

  // For a coroutine that waits on several sources at once, parked on its
  // own `wake` timer: true when changed() would not wait now; otherwise the
  // next change cancels `wake` on its executor, unless forget_wake() came
  // first.
  bool changed_or_wake(const std::shared_ptr<boost::asio::steady_timer>& wake) {
    std::lock_guard lock(state_->mutex);
    if (state_->version != seen_ || state_->sender_gone) return true;
    state_->waits.add(wake);
    return false;
  }
  void forget_wake(const std::shared_ptr<boost::asio::steady_timer>& wake) {
    std::lock_guard lock(state_->mutex);
    state_->waits.remove(wake);
  }

  // The same for plain threads, with a time limit: false also on timeout.
  bool wait_changed_for(std::chrono::nanoseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(state_->mutex);
    while (state_->version == seen_ && !state_->sender_gone) {
      if (!state_->waits.wait_until(lock, deadline)) break;
    }
    return mark_if_changed();
  }

 private:
  boost::asio::awaitable<bool> wait_for_change() {
    auto cancellation = co_await boost::asio::this_coro::cancellation_state;
    // Destroyed with its io_context, the frame may outlive `this`; its wait
    // list lives on in the state.
    const auto kept_state = state_;
    std::unique_lock lock(state_->mutex);
    while (state_->version == seen_ && !state_->sender_gone) {
      if (wait_is_cancelled(cancellation)) co_return false;
      co_await state_->waits.async_wait(lock);
    }
    if (wait_is_cancelled(cancellation)) co_return false;
    co_return mark_if_changed();
  }

  bool mark_if_changed() {
    if (state_->version == seen_) return false;
    seen_ = state_->version;
    return true;
  }

  std::shared_ptr<detail::WatchState<T>> state_;
  std::uint64_t seen_ = 0;
};

template <class T>
struct Watch {
  WatchSender<T> sender;
  WatchReceiver<T> receiver;
};

template <class T>
Watch<T> make_watch(T initial) {
  auto state = std::make_shared<detail::WatchState<T>>(std::move(initial));
  return {WatchSender<T>(state), WatchReceiver<T>(state)};
}

}  // namespace kelvra
