#include "ui/input_modality_filter.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace kelvra::ui {
namespace {

bool modifier_alone(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt ||
         key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

}  // namespace

InputModalityFilter::~InputModalityFilter() { watch(nullptr); }

QObject* InputModalityFilter::item() const { return item_; }

void InputModalityFilter::set_item(QObject* item) {
  QObject::disconnect(window_changes_);
  item_ = qobject_cast<QQuickItem*>(item);
  if (item_) {
    window_changes_ = connect(item_, &QQuickItem::windowChanged, this, &InputModalityFilter::watch);
    watch(item_->window());
  } else {
    watch(nullptr);
  }
  emit item_changed();
}

void InputModalityFilter::watch(QQuickWindow* window) {
  if (watched_) watched_->removeEventFilter(this);
  watched_ = window;
  if (watched_) watched_->installEventFilter(this);
}

void InputModalityFilter::set_keyboard(bool keyboard) {
  if (keyboard_ == keyboard) return;
  keyboard_ = keyboard;
  emit keyboard_changed();
}

bool InputModalityFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watched_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      if (!modifier_alone(static_cast<QKeyEvent*>(event)->key())) set_keyboard(true);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      set_keyboard(false);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace kelvra::ui
