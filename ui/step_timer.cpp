/*
 * Wraps a single-shot QTimer so that its running state has a change signal: a start from rest, a
 * stop and the expiry report one, a restart of a running timer does not.
 */
#include "ui/step_timer.h"

#include <algorithm>

namespace kelvra::ui {

StepTimer::StepTimer(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // A single-shot QTimer is already inactive when it emits timeout, so `running` reads false
    // here. It is reported before `triggered`, whose handler may start the timer again.
    emit running_changed();
    emit triggered();
  });
}

void StepTimer::set_interval(int interval) {
  interval = std::max(interval, 0);
  if (interval == timer_.interval()) return;
  // A running timer starts over with it (QTimer's rule).
  timer_.setInterval(interval);
  emit interval_changed();
}

void StepTimer::start() {
  const bool was_running = timer_.isActive();
  timer_.start();
  if (!was_running) emit running_changed();
}

void StepTimer::stop() {
  if (!timer_.isActive()) return;
  timer_.stop();
  emit running_changed();
}

}  // namespace kelvra::ui
