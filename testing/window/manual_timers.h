#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "api/ui_timers.h"

namespace kelvra::testing {

// UiTimers on a clock that only `advance` moves. Everything, `advance`
// included, runs on the test's thread.
class ManualTimers final : public api::UiTimers {
 public:
  ManualTimers();
  ~ManualTimers() override;

  std::unique_ptr<api::UiTimer> start_repeating(std::chrono::milliseconds interval,
                                                std::function<void()> tick) override;
  std::unique_ptr<api::UiTimer> start_single_shot(std::chrono::milliseconds delay,
                                                  std::function<void()> fire) override;

  // Moves the clock forward by `by`, running every tick that falls due on
  // the way in time order (timers due at the same instant in the order they
  // were started), each with the clock at its due time.
  void advance(std::chrono::milliseconds by);

  std::chrono::milliseconds now() const;
  // Timers started and not yet dropped or fired.
  std::size_t active() const;
  // The interval of every repeating timer started so far, in start order.
  const std::vector<std::chrono::milliseconds>& repeating_started() const { return repeating_started_; }

 private:
  struct Entry;
  struct Shared;
  class Handle;

  std::unique_ptr<api::UiTimer> start(std::chrono::milliseconds first_due_in, std::chrono::milliseconds interval,
                                      std::function<void()> callback);

  std::shared_ptr<Shared> shared_;
  std::vector<std::chrono::milliseconds> repeating_started_;
};

}  // namespace kelvra::testing
