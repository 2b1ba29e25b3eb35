#pragma once

#include <memory>
#include <utility>

#include "api/main_window.h"
#include "api/main_window_weak.h"

namespace kelvra::app::window {

// A window callback or timer tick that runs `handler(window, arguments...)`,
// or does nothing off the UI thread or once the window is gone. The callback
// holds the window only weakly.
template <class Handler>
auto window_guarded(api::MainWindowWeak weak, Handler handler) {
  return [weak = std::move(weak), handler = std::move(handler)](auto... args) {
    if (auto strong = weak.upgrade()) handler(*strong, args...);
  };
}

template <class Handler>
auto window_guarded(const std::shared_ptr<api::MainWindow>& window, Handler handler) {
  return window_guarded(api::MainWindowWeak(window), std::move(handler));
}

}  // namespace kelvra::app::window
