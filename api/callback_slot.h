#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "base/check.h"

namespace kelvra::api {

// One handler slot of a window callback. UI thread only.
//
// Invoking takes the handler out of the slot, calls it and puts it back, so
// while a handler runs its slot is empty: invoking the same callback from
// inside the handler does nothing, and a result keeps its default (the empty
// string for texts). An empty slot makes an invocation do nothing. Installing
// replaces and releases the previous handler; installing on the callback that
// is running is a programming error and ends the program.
template <class Signature>
class CallbackSlot;

template <class Result, class... Args>
class CallbackSlot<Result(Args...)> {
 public:
  using Handler = std::function<Result(Args...)>;

  CallbackSlot() = default;
  explicit CallbackSlot(Handler handler) : handler_(std::move(handler)) {}
  CallbackSlot(const CallbackSlot&) = delete;
  CallbackSlot& operator=(const CallbackSlot&) = delete;

  void install(Handler handler) {
    KELVRA_CHECK(!running_, "a callback's handler was replaced while it runs");
    handler_ = std::move(handler);
  }

  Result invoke(Args... args) {
    if (!handler_) return Result();
    Handler handler = std::move(handler_);
    handler_ = nullptr;
    running_ = true;
    if constexpr (std::is_void_v<Result>) {
      handler(std::forward<Args>(args)...);
      put_back(std::move(handler));
    } else {
      Result result = handler(std::forward<Args>(args)...);
      put_back(std::move(handler));
      return result;
    }
  }

  bool installed() const { return static_cast<bool>(handler_); }
  bool running() const { return running_; }

 private:
  void put_back(Handler handler) {
    running_ = false;
    handler_ = std::move(handler);
  }

  Handler handler_;
  bool running_ = false;
};

}  // namespace kelvra::api
