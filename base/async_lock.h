#pragma once

#include <memory>
#include <mutex>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/system/system_error.hpp>

#include "base/wait_list.h"

namespace kelvra {

// A lock with one permit for coroutines that may wait across I/O, such as a
// token refresh that must not run twice at once. Waiters may sit on the
// runtimes of any threads; the permit is not handed over but taken by
// whichever waiter runs first after a release, so a waiter that is
// cancelled, or loses a select, has taken nothing and leaves the lock as it
// was. Copies share one lock.
class AsyncLock {
 public:
  // Holds the permit until it is destroyed, also when the frame that holds
  // it is destroyed without finishing.
  class Permit {
   public:
    Permit() = default;
    Permit(Permit&& other) noexcept : state_(std::move(other.state_)) {}
    Permit& operator=(Permit&& other) noexcept {
      if (this != &other) {
        release();
        state_ = std::move(other.state_);
      }
      return *this;
    }
    ~Permit() { release(); }

    bool holds() const { return state_ != nullptr; }

   private:
    friend class AsyncLock;
    struct State;
    explicit Permit(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void release();

    std::shared_ptr<State> state_;
  };

  AsyncLock() : state_(std::make_shared<Permit::State>()) {}

  // Waits for the permit. A cancelled wait leaves the permit free for the
  // next waiter: as a select's loser it ends with an empty Permit, an
  // aborted caller with operation_aborted.
  Wait<Permit> acquire() const { return Wait<Permit>(acquire_when_free()); }

  // The permit when it is free; an empty Permit otherwise. Never waits.
  Permit try_acquire() const;

 private:
  boost::asio::awaitable<Permit> acquire_when_free() const;

  std::shared_ptr<Permit::State> state_;
};

struct AsyncLock::Permit::State {
  std::mutex mutex;
  bool held = false;
  detail::WaitList waiters;
};

inline void AsyncLock::Permit::release() {
  if (!state_) return;
  std::lock_guard lock(state_->mutex);
  state_->held = false;
  state_->waiters.notify_all();
  state_.reset();
}

inline AsyncLock::Permit AsyncLock::try_acquire() const {
  std::lock_guard lock(state_->mutex);
  if (state_->held) return Permit();
  state_->held = true;
  return Permit(state_);
}

inline boost::asio::awaitable<AsyncLock::Permit> AsyncLock::acquire_when_free() const {
  auto cancellation = co_await boost::asio::this_coro::cancellation_state;
  // Destroyed with its io_context, the frame may outlive `this`; its wait
  // list lives on in the state.
  const auto kept_state = state_;
  std::unique_lock lock(state_->mutex);
  while (state_->held) {
    if (wait_is_cancelled(cancellation)) co_return Permit();
    co_await state_->waiters.async_wait(lock);
  }
  // Checked after the wait, before taking anything: a cancelled waiter must
  // not walk away with the permit.
  if (wait_is_cancelled(cancellation)) co_return Permit();
  state_->held = true;
  co_return Permit(state_);
}

}  // namespace kelvra
