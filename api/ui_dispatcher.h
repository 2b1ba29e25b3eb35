#pragma once

#include <functional>

#include "api/main_window_weak.h"

namespace kelvra::api {

// Runs closures on the UI thread, in the order they were posted.
class UiDispatcher {
 public:
  virtual ~UiDispatcher() = default;

  // Any thread; does not wait for the closure. The closure runs on the UI
  // thread while the UI event loop runs. One posted while the loop does not
  // run (before it starts, after it ends) is dropped without running; it is
  // destroyed on whichever thread drops it, so it must own what it captures.
  virtual void post(std::function<void()> closure) = 0;
};

// Work for the window that a worker thread hands back.
using UiUpdate = std::function<void(MainWindow& window)>;

// Posts `update`; on the UI thread it runs with the window when `window` still
// upgrades, and does nothing when the window is gone.
inline void post_update(UiDispatcher& dispatcher, MainWindowWeak window, UiUpdate update) {
  dispatcher.post([window = std::move(window), update = std::move(update)] {
    if (auto strong = window.upgrade()) update(*strong);
  });
}

}  // namespace kelvra::api
