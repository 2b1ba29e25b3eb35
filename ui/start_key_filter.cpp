/*
 * Catches Control or Meta with Enter ahead of the focused item, through an event filter on the
 * window that holds the item. The filter follows the item from window to window, with at most one
 * window watched at a time. A matching key press calls the script handler, and its answer decides
 * whether the key stops here.
 */
#include "ui/start_key_filter.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace kelvra::ui {

bool is_start_key(const QKeyEvent& event) {
  const bool return_key = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  return return_key && (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

StartKeyFilter::~StartKeyFilter() { watch(nullptr); }

QObject* StartKeyFilter::item() const { return item_; }

void StartKeyFilter::set_item(QObject* item) {
  // Dropped first, so a window change of the former item can no longer move the filter.
  QObject::disconnect(window_changes_);
  item_ = qobject_cast<QQuickItem*>(item);
  if (item_) {
    window_changes_ = connect(item_, &QQuickItem::windowChanged, this, &StartKeyFilter::watch);
    // The signal tells only of later changes, so the present window, which may be null, is taken
    // here.
    watch(item_->window());
  } else {
    watch(nullptr);
  }
  emit item_changed();
}

void StartKeyFilter::set_handler(const QJSValue& handler) {
  handler_ = handler;
  emit handler_changed();
}

void StartKeyFilter::watch(QQuickWindow* window) {
  if (watched_) watched_->removeEventFilter(this);
  watched_ = window;
  if (watched_) watched_->installEventFilter(this);
}

bool StartKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watched_ || event->type() != QEvent::KeyPress) return false;
  auto& key = static_cast<QKeyEvent&>(*event);
  if (!is_start_key(key) || !handler_.isCallable()) return false;
  // The handler may change the window; the event is ours only when it says so.
  const QJSValue taken = handler_.call();
  // The error test is needed: an error is an object, and an object converts to true.
  if (taken.isError() || !taken.toBool()) return false;
  key.accept();
  return true;
}

}  // namespace kelvra::ui
