#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "api/main_window_weak.h"
#include "api/ui_timers.h"

namespace kelvra::app::window {

inline constexpr std::chrono::milliseconds toast_time{2000};

// The window's one toast: `show` writes `toast_text` and clears it
// `toast_time` after the last toast, so no toast stays over the start bar.
// UI thread only; the timers outlive it.
class Toast {
 public:
  Toast(api::UiTimers& timers, api::MainWindowWeak window) : timers_(timers), window_(std::move(window)) {}

  void show(std::string text);

 private:
  api::UiTimers& timers_;
  api::MainWindowWeak window_;
  std::unique_ptr<api::UiTimer> clear_;
};

}  // namespace kelvra::app::window
