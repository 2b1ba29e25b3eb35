#include "ui/qt_ui_dispatcher.h"

#include <QMetaObject>

namespace kelvra::ui {

QtUiDispatcher::QtUiDispatcher() : target_(std::make_unique<QObject>()) {}

QtUiDispatcher::~QtUiDispatcher() { close(); }

void QtUiDispatcher::post(std::function<void()> closure) {
  std::unique_lock lock(mutex_);
  if (!target_ || ended_) {
    lock.unlock();
    return;  // `closure` is destroyed here, on the posting thread
  }
  if (!running_) {
    waiting_for_loop_.push_back(std::move(closure));
    return;
  }
  queue(std::move(closure));
}

void QtUiDispatcher::queue(std::function<void()> closure) {
  // A queued call only posts an event, so holding the lock is cheap; the
  // lock keeps `close` from deleting the target under it.
  QMetaObject::invokeMethod(
      target_.get(),
      [this, closure = std::move(closure)] {
        if (accepting()) closure();
      },
      Qt::QueuedConnection);
}

void QtUiDispatcher::set_running(bool running) {
  std::lock_guard lock(mutex_);
  if (running && !ended_ && target_) {
    running_ = true;
    // Ahead of anything posted from now on, in the order they came.
    for (auto& closure : waiting_for_loop_) queue(std::move(closure));
    waiting_for_loop_.clear();
  } else if (!running && running_) {
    running_ = false;
    ended_ = true;
  }
}

void QtUiDispatcher::close() {
  std::unique_ptr<QObject> target;
  std::vector<std::function<void()>> waiting;
  {
    std::lock_guard lock(mutex_);
    target = std::move(target_);
    running_ = false;
    ended_ = true;
    waiting = std::move(waiting_for_loop_);
  }
  // Deleting the target discards the calls still queued for it.
}

bool QtUiDispatcher::accepting() const {
  std::lock_guard lock(mutex_);
  return target_ && running_;
}

}  // namespace kelvra::ui
