/*
 * Holds posted closures in a queue behind one mutex until a thread drains them by hand, and takes
 * closures in only while the running flag is set.
 */
#include "testing/window/manual_dispatcher.h"

#include <utility>

namespace kelvra::testing {

void ManualDispatcher::post(std::function<void()> closure) {
  std::function<void()> dropped;
  std::lock_guard lock(mutex_);
  if (!running_) {
    // Destroyed after the lock is released: its captures may post again.
    dropped = std::move(closure);
    return;
  }
  queue_.push_back(std::move(closure));
}

void ManualDispatcher::start() {
  std::lock_guard lock(mutex_);
  running_ = true;
}

void ManualDispatcher::stop() {
  // Declared before the lock so that the closures die after it is released; their captures may
  // post again.
  std::deque<std::function<void()>> dropped;
  std::lock_guard lock(mutex_);
  running_ = false;
  dropped.swap(queue_);
}

std::size_t ManualDispatcher::run_pending() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> closure;
    {
      std::lock_guard lock(mutex_);
      // Checked again for each closure, so one that calls `stop` ends the run after itself.
      if (!running_ || queue_.empty()) return ran;
      closure = std::move(queue_.front());
      queue_.pop_front();
    }
    closure();
    ++ran;
  }
}

std::size_t ManualDispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace kelvra::testing
