#include "ui/reaction.h"

#include <QMetaObject>

namespace kelvra::ui {

void Reaction::set_value(const QVariant& value) {
  if (value == value_) return;
  value_ = value;
  emit value_changed();
  if (!complete_ || check_queued_) return;
  check_queued_ = true;
  // Queued on this object: a check still waiting when it is destroyed goes
  // with it.
  QMetaObject::invokeMethod(this, &Reaction::check, Qt::QueuedConnection);
}

void Reaction::componentComplete() {
  complete_ = true;
  seen_ = value_;
}

void Reaction::check() {
  check_queued_ = false;
  if (value_ == seen_) return;
  seen_ = value_;
  emit fired();
}

}  // namespace kelvra::ui
