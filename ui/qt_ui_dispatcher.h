#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "api/ui_dispatcher.h"

namespace kelvra::ui {

// Posts closures to the Qt event loop of the UI thread (a queued call on an
// object living there). A closure runs only while `running` is set, the span
// of the window's event loop. One posted before the loop starts waits for it
// (a start-up worker may finish first, and its result must not be lost); one
// posted after the loop ends or after `close` is dropped, and one still queued
// when the loop ends is dropped where it is found.
class QtUiDispatcher final : public api::UiDispatcher {
 public:
  // UI thread.
  QtUiDispatcher();
  ~QtUiDispatcher() override;

  void post(std::function<void()> closure) override;

  // UI thread: the loop starts or ends.
  void set_running(bool running);
  // UI thread, once the window is gone: nothing runs any more.
  void close();

 private:
  bool accepting() const;
  void queue(std::function<void()> closure);  // mutex_ held

  mutable std::mutex mutex_;
  std::unique_ptr<QObject> target_;  // lives on the UI thread; null once closed
  bool running_ = false;
  bool ended_ = false;
  std::vector<std::function<void()>> waiting_for_loop_;
};

}  // namespace kelvra::ui
