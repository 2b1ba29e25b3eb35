#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include <boost/system/system_error.hpp>

#include "base/wait_list.h"

namespace kelvra {

enum class SendStatus { Sent, Full, Closed };

// When the message was not sent it comes back in `returned`.
template <class T>
struct TrySendResult {
  SendStatus status;
  std::optional<T> returned;
};

enum class ReceiveStatus { Received, Empty, Timeout, Disconnected };

template <class T>
struct ReceiveResult {
  ReceiveStatus status;
  std::optional<T> value;
};

namespace detail {

template <class T>
struct ChannelState {
  explicit ChannelState(std::size_t capacity) : capacity(capacity) {}

  bool full() const { return capacity != 0 && queue.size() >= capacity; }
  // Enough queued for the receiver's registered wake (a full queue always is).
  bool wake_due() const { return queue.size() >= receiver_wake_at || full(); }
  // An empty queue may still fill while a sender lives and the receiver has
  // not closed the channel.
  bool may_fill() const { return senders > 0 && !receiver_gone; }

  std::mutex mutex;
  std::deque<T> queue;
  const std::size_t capacity;  // 0: unbounded
  std::size_t senders = 1;
  bool receiver_gone = false;
  WaitList receiver_waits;
  WaitList sender_waits;
  // A new message notifies the receiver's waits once this many are queued:
  // 1 except while a receiver's wake asked for more (Receiver::ready_or_wake).
  std::size_t receiver_wake_at = 1;
};

}  // namespace detail

// The sending side of a channel. Copies share the channel; the receiver sees
// the channel disconnected once the last copy is gone. Thread-safe.
template <class T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Sender(const Sender& other) : state_(other.state_) {
    if (state_) {
      std::lock_guard lock(state_->mutex);
      ++state_->senders;
    }
  }
  Sender(Sender&& other) noexcept = default;
  Sender& operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() { release(); }

  // Never waits. A full or closed channel hands the message back.
  TrySendResult<T> try_send(T message) {
    std::lock_guard lock(state_->mutex);
    if (state_->receiver_gone) return {SendStatus::Closed, std::move(message)};
    if (state_->full()) return {SendStatus::Full, std::move(message)};
    push(std::move(message));
    return {SendStatus::Sent, std::nullopt};
  }

  // Waits for room. False when the receiver is gone (the message is dropped).
  // A cancelled wait sends nothing: as a select's loser it ends with false,
  // an aborted caller with operation_aborted.
  Wait<bool> send(T message) { return Wait<bool>(send_when_room(std::move(message))); }

  // For plain threads: waits for room. False when the receiver is gone.
  bool send_blocking(T message) {
    std::unique_lock lock(state_->mutex);
    while (!state_->receiver_gone && state_->full()) state_->sender_waits.wait(lock);
    if (state_->receiver_gone) return false;
    push(std::move(message));
    return true;
  }

  // True once the receiver is dropped or closed.
  bool is_closed() const {
    std::lock_guard lock(state_->mutex);
    return state_->receiver_gone;
  }

 private:
  boost::asio::awaitable<bool> send_when_room(T message) {
    auto cancellation = co_await boost::asio::this_coro::cancellation_state;
    // Destroyed with its io_context, the frame may outlive `this`; its wait
    // list lives on in the state.
    const auto kept_state = state_;
    std::unique_lock lock(state_->mutex);
    while (!state_->receiver_gone && state_->full()) {
      if (wait_is_cancelled(cancellation)) co_return false;
      co_await state_->sender_waits.async_wait(lock);
    }
    if (wait_is_cancelled(cancellation)) co_return false;
    if (state_->receiver_gone) co_return false;
    push(std::move(message));
    co_return true;
  }

  void push(T message) {
    state_->queue.push_back(std::move(message));
    if (state_->wake_due()) state_->receiver_waits.notify_all();
  }

  void release() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    if (--state_->senders == 0) state_->receiver_waits.notify_all();
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

// The one receiving side of a channel. Receives on one coroutine or one
// thread at a time. Dropping it closes the channel for the senders and
// releases the messages still queued.
template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Receiver() {
    if (!state_) return;
    // Queued messages may hold large buffers: they go now, not with the last
    // sender, and are destroyed outside the lock.
    std::deque<T> dropped;
    std::lock_guard lock(state_->mutex);
    mark_closed();
    dropped.swap(state_->queue);
  }

  // The next message; nothing once the queue is empty and every sender is
  // gone or the channel is closed. A cancelled wait consumes nothing: as a
  // select's loser it ends with nothing, an aborted caller with
  // operation_aborted.
  Wait<std::optional<T>> receive() { return Wait<std::optional<T>>(receive_when_ready()); }

  // For a coroutine that waits on several sources at once, parked on its
  // own `wake` timer: true when `at_least` messages are queued (or the queue
  // is full) or the channel is done; otherwise the change that makes it so
  // cancels `wake` on its executor, unless forget_wake() came first. Asking
  // for more than one lets messages gather without waking the receiver for
  // each: a sender's thread then posts nothing until the count is reached.
  bool ready_or_wake(const std::shared_ptr<boost::asio::steady_timer>& wake, std::size_t at_least = 1) {
    std::lock_guard lock(state_->mutex);
    state_->receiver_wake_at = std::max<std::size_t>(at_least, 1);
    if (state_->wake_due() || !state_->may_fill()) {
      state_->receiver_wake_at = 1;
      return true;
    }
    state_->receiver_waits.add(wake);
    return false;
  }
  void forget_wake(const std::shared_ptr<boost::asio::steady_timer>& wake) {
    std::lock_guard lock(state_->mutex);
    state_->receiver_waits.remove(wake);
    state_->receiver_wake_at = 1;
  }

  std::optional<T> receive_blocking() {
    std::unique_lock lock(state_->mutex);
    while (state_->queue.empty() && state_->may_fill()) state_->receiver_waits.wait(lock);
    return pop();
  }

  // Received, Timeout or Disconnected.
  ReceiveResult<T> receive_for(std::chrono::nanoseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(state_->mutex);
    while (state_->queue.empty() && state_->may_fill()) {
      if (!state_->receiver_waits.wait_until(lock, deadline) && state_->queue.empty() && state_->may_fill()) {
        return {ReceiveStatus::Timeout, std::nullopt};
      }
    }
    return result(pop());
  }

  // Received, Empty or Disconnected; never waits.
  ReceiveResult<T> try_receive() {
    std::lock_guard lock(state_->mutex);
    if (state_->queue.empty() && state_->may_fill()) return {ReceiveStatus::Empty, std::nullopt};
    return result(pop());
  }

  // Senders see the channel closed from now on; queued messages stay
  // readable, and once they are read the channel reports Disconnected.
  void close() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    mark_closed();
  }

 private:
  boost::asio::awaitable<std::optional<T>> receive_when_ready() {
    // A receive that was cancelled before it could take a message (a losing
    // select branch) must leave the message for the next receive.
    auto cancellation = co_await boost::asio::this_coro::cancellation_state;
    // Destroyed with its io_context, the frame may outlive `this`; its wait
    // list lives on in the state.
    const auto kept_state = state_;
    std::unique_lock lock(state_->mutex);
    while (state_->queue.empty() && state_->may_fill()) {
      if (wait_is_cancelled(cancellation)) co_return std::nullopt;
      co_await state_->receiver_waits.async_wait(lock);
    }
    if (wait_is_cancelled(cancellation)) co_return std::nullopt;
    co_return pop();
  }

  void mark_closed() {
    state_->receiver_gone = true;
    state_->sender_waits.notify_all();
    state_->receiver_waits.notify_all();
  }

  std::optional<T> pop() {
    if (state_->queue.empty()) return std::nullopt;
    std::optional<T> message(std::move(state_->queue.front()));
    state_->queue.pop_front();
    state_->sender_waits.notify_all();
    return message;
  }

  static ReceiveResult<T> result(std::optional<T> message) {
    if (message) return {ReceiveStatus::Received, std::move(message)};
    return {ReceiveStatus::Disconnected, std::nullopt};
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
struct Channel {
  Sender<T> sender;
  Receiver<T> receiver;
};

// A channel that holds at most `capacity` messages (at least 1).
template <class T>
Channel<T> make_channel(std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>(capacity == 0 ? 1 : capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

template <class T>
Channel<T> make_unbounded_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>(0);
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace kelvra
