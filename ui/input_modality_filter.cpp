/*
 * Filters the events of the window that holds `item_` to track whether keys or a pointer were used
 * last, and which control a mouse press landed on. A press is resolved in two steps: down the item
 * tree to the item that receives it, then up through its parents to one that can hold the keyboard
 * focus. The window can change under the item, so the filter moves with it.
 */
#include "ui/input_modality_filter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace kelvra::ui {
namespace {

bool modifier_alone(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt ||
         key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// The item a press at `point` (scene coordinates) reaches first, as Qt
// delivers it: the topmost visible, enabled item under it that takes mouse
// buttons, searched from the last painted child down; a clipping item hides
// its children outside itself.
QQuickItem* press_receiver(QQuickItem* item, QPointF point) {
  // A hidden or disabled item rules out its whole subtree, as does a clipping item that the point
  // misses.
  if (!item->isVisible() || !item->isEnabled()) return nullptr;
  const QPointF local = item->mapFromScene(point);
  if (item->clip() && !item->contains(local)) return nullptr;
  QList<QQuickItem*> children = item->childItems();
  // The stable sort keeps sibling order for equal z, so the later sibling counts as on top: A, B,
  // C with z 0, 1, 0 sort to A, C, B and are tried as B, C, A.
  std::stable_sort(children.begin(), children.end(),
                   [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
  for (auto child = children.crbegin(); child != children.crend(); ++child) {
    if (QQuickItem* receiver = press_receiver(*child, point)) return receiver;
  }
  if (item->acceptedMouseButtons() != Qt::NoButton && item->contains(local)) return item;
  return nullptr;
}

// A control whose touch area and key holder are siblings (a select's box)
// takes the keys in a zero-width item beside what the press reaches.
QQuickItem* key_holder_beside(const QQuickItem* item) {
  const QQuickItem* parent = item->parentItem();
  if (parent == nullptr) return nullptr;
  for (QQuickItem* sibling : parent->childItems()) {
    if (sibling != item && sibling->activeFocusOnTab() && sibling->width() == 0 && sibling->isVisible()) {
      return sibling;
    }
  }
  return nullptr;
}

// Each level tries the item itself before the siblings beside it, so the nearest control wins over
// one further up. A null item gives null.
QQuickItem* control_holding(QQuickItem* item) {
  for (; item != nullptr; item = item->parentItem()) {
    if (item->activeFocusOnTab()) return item;
    if (QQuickItem* holder = key_holder_beside(item)) return holder;
  }
  return nullptr;
}

}  // namespace

InputModalityFilter::~InputModalityFilter() { watch(nullptr); }

QObject* InputModalityFilter::item() const { return item_; }

QObject* InputModalityFilter::pressed_control() const { return pressed_control_; }

void InputModalityFilter::set_item(QObject* item) {
  // The former item's connection goes first, or its later move to another window would still
  // redirect the watch.
  QObject::disconnect(window_changes_);
  item_ = qobject_cast<QQuickItem*>(item);
  if (item_) {
    // The signal carries the new window, or null when the item leaves one, and `watch` accepts
    // both.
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

void InputModalityFilter::note_press(QPointF window_point) {
  QQuickItem* control = watched_ ? control_holding(press_receiver(watched_->contentItem(), window_point)) : nullptr;
  // The pointer is a QPointer: once the noted control is destroyed it compares as null, so a press
  // on nothing then emits no signal.
  if (pressed_control_.data() == control) return;
  pressed_control_ = control;
  emit pressed_control_changed();
}

bool InputModalityFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watched_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      if (!modifier_alone(static_cast<QKeyEvent*>(event)->key())) set_keyboard(true);
      break;
    case QEvent::MouseButtonPress:
      set_keyboard(false);
      note_press(static_cast<QMouseEvent*>(event)->scenePosition());
      break;
    // The first press of a double click arrives as a MouseButtonPress, which has already noted the
    // control.
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
      set_keyboard(false);
      break;
    default:
      break;
  }
  // False passes the event on, so the window handles it as if unwatched.
  return false;
}

}  // namespace kelvra::ui
