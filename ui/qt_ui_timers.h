#pragma once

#include "api/ui_timers.h"

namespace kelvra::ui {

// UiTimers on QTimer: callbacks run on the UI thread's event loop. Qt merges
// ticks that come late, so none is repeated to catch up. A timer may be
// dropped from inside its own callback. UI thread only.
class QtUiTimers final : public api::UiTimers {
 public:
  std::unique_ptr<api::UiTimer> start_repeating(std::chrono::milliseconds interval,
                                                std::function<void()> tick) override;
  std::unique_ptr<api::UiTimer> start_single_shot(std::chrono::milliseconds delay,
                                                  std::function<void()> fire) override;
};

}  // namespace kelvra::ui
