#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace kelvra::api {

// A running UI timer; dropping it stops the timer (a tick in progress
// finishes). UI thread only.
class UiTimer {
 public:
  virtual ~UiTimer() = default;
};

// Timers whose callbacks run on the UI thread, between other UI work, while
// the UI event loop runs. UI thread only. A tick that comes late is not
// repeated to catch up.
class UiTimers {
 public:
  virtual ~UiTimers() = default;

  // `tick` runs every `interval` (more than zero) until the timer is dropped.
  [[nodiscard]] virtual std::unique_ptr<UiTimer> start_repeating(std::chrono::milliseconds interval,
                                                                 std::function<void()> tick) = 0;
  // `fire` runs once, after `delay`, unless the timer is dropped first.
  [[nodiscard]] virtual std::unique_ptr<UiTimer> start_single_shot(std::chrono::milliseconds delay,
                                                                   std::function<void()> fire) = 0;
};

}  // namespace kelvra::api
