#pragma once

#include <memory>
#include <thread>

#include "api/main_window.h"

namespace kelvra::api {

// A weak handle of the main window that worker threads may carry around and
// copy freely. It upgrades only on the window's UI thread and only while the
// window lives; anywhere else `upgrade` gives null, and the closure holding
// the handle should do nothing.
class MainWindowWeak {
 public:
  MainWindowWeak() = default;
  explicit MainWindowWeak(const std::shared_ptr<MainWindow>& window)
      : window_(window), ui_thread_(window ? window->ui_thread() : std::thread::id()) {}

  std::shared_ptr<MainWindow> upgrade() const {
    if (std::this_thread::get_id() != ui_thread_) return nullptr;
    return window_.lock();
  }

 private:
  std::weak_ptr<MainWindow> window_;
  std::thread::id ui_thread_;
};

}  // namespace kelvra::api
