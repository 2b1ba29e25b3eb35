#include "ui/qt_ui_dispatcher.h"

#include <QMetaObject>

namespace kelvra::ui {

QtUiDispatcher::QtUiDispatcher() : target_(std::make_unique<QObject>()) {}

QtUiDispatcher::~QtUiDispatcher() { close(); }

void QtUiDispatcher::post(std::function<void()> closure) {
  std::unique_lock lock(mutex_);
  if (!target_ || !running_) {
    lock.unlock();
    return;  // `closure` is destroyed here, on the posting thread
  }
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
  running_ = running;
}

void QtUiDispatcher::close() {
  std::unique_ptr<QObject> target;
  {
    std::lock_guard lock(mutex_);
    target = std::move(target_);
    running_ = false;
  }
  // Deleting the target discards the calls still queued for it.
}

bool QtUiDispatcher::accepting() const {
  std::lock_guard lock(mutex_);
  return target_ && running_;
}

}  // namespace kelvra::ui
