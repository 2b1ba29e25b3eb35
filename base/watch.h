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
  // seen) or the sender is gone (false). A cancelled wait marks nothing and
  // ends with operation_aborted.
  boost::asio::awaitable<bool> changed() {
    auto cancellation = co_await boost::asio::this_coro::cancellation_state;
    std::unique_lock lock(state_->mutex);
    while (state_->version == seen_ && !state_->sender_gone) {
      co_await state_->waits.async_wait(lock);
    }
    detail::throw_if_cancelled(cancellation);
    co_return mark_if_changed();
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
