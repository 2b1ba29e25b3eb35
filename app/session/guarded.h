#pragma once

#include <mutex>
#include <utility>

namespace kelvra::app::session {

// A value shared between threads behind its own mutex, which is held only
// for a copy, a replacement or the short call given to with(). Never held
// across a wait.
template <class T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}

  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  // The previous value is released after the lock.
  void set(T value) {
    {
      std::lock_guard lock(mutex_);
      std::swap(value_, value);
    }
  }

  template <class Function>
  auto with(Function&& function) const {
    std::lock_guard lock(mutex_);
    return std::forward<Function>(function)(static_cast<const T&>(value_));
  }

  template <class Function>
  auto with(Function&& function) {
    std::lock_guard lock(mutex_);
    return std::forward<Function>(function)(value_);
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace kelvra::app::session
