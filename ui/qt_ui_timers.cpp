#include "ui/qt_ui_timers.h"

#include <QTimer>
#include <algorithm>

#include "base/check.h"

namespace kelvra::ui {
namespace {

struct TimerCallback {
  std::function<void()> run;
  bool running = false;
};

class QtUiTimer final : public api::UiTimer {
 public:
  QtUiTimer(std::chrono::milliseconds interval, bool single_shot, std::function<void()> callback)
      : timer_(std::make_unique<QTimer>()), callback_(std::make_shared<TimerCallback>()) {
    callback_->run = std::move(callback);
    timer_->setSingleShot(single_shot);
    // Coarse repeating timers (within 5 % of their interval) fall due on
    // shared boundaries, so the window's many periodic timers wake the
    // event loop together instead of one by one.
    timer_->setTimerType(single_shot ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer_->setInterval(interval);
    QObject::connect(timer_.get(), &QTimer::timeout, [callback = callback_] {
      callback->running = true;
      callback->run();
      callback->running = false;
    });
    timer_->start();
  }

  ~QtUiTimer() override {
    timer_->stop();
    // Dropped by its own callback: the QTimer is still emitting, so it goes
    // once control is back in the event loop.
    if (callback_->running) timer_.release()->deleteLater();
  }

 private:
  std::unique_ptr<QTimer> timer_;
  std::shared_ptr<TimerCallback> callback_;
};

}  // namespace

std::unique_ptr<api::UiTimer> QtUiTimers::start_repeating(std::chrono::milliseconds interval,
                                                          std::function<void()> tick) {
  KELVRA_CHECK(interval.count() > 0, "a repeating timer needs an interval");
  return std::make_unique<QtUiTimer>(interval, false, std::move(tick));
}

std::unique_ptr<api::UiTimer> QtUiTimers::start_single_shot(std::chrono::milliseconds delay,
                                                            std::function<void()> fire) {
  return std::make_unique<QtUiTimer>(std::max(delay, std::chrono::milliseconds(0)), true, std::move(fire));
}

}  // namespace kelvra::ui
