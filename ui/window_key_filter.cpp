/*
 * Lets one configured key of a window be claimed before the focused item gets it. The window is
 * reached through an item: set_item hands the item's present window to watch and connects
 * windowChanged to it, so the event filter moves along with the item. eventFilter then lets a
 * press through to the handler only when window, enabled state and key all fit, and swallows it
 * only on a true answer.
 */
#include "ui/window_key_filter.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace kelvra::ui {

bool is_start_key(const QKeyEvent& event) {
  const bool return_key = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  return return_key && (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

bool is_escape_key(const QKeyEvent& event) { return event.key() == Qt::Key_Escape; }

bool is_tab_key(const QKeyEvent& event) {
  const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
  return tab && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool is_backward_tab(const QKeyEvent& event) {
  // Only meaningful after is_tab_key has matched: Shift with an unrelated key gives true here as
  // well.
  return event.key() == Qt::Key_Backtab || (event.modifiers() & Qt::ShiftModifier);
}

WindowKeyFilter::~WindowKeyFilter() { watch(nullptr); }

QObject* WindowKeyFilter::item() const { return item_; }

void WindowKeyFilter::set_item(QObject* item) {
  // The former item must lose its connection first, or its next window change would still move the
  // filter.
  QObject::disconnect(window_changes_);
  // An object that is not a QQuickItem becomes null here, which ends the watching.
  item_ = qobject_cast<QQuickItem*>(item);
  if (item_) {
    window_changes_ = connect(item_, &QQuickItem::windowChanged, this, &WindowKeyFilter::watch);
    watch(item_->window());
  } else {
    watch(nullptr);
  }
  emit item_changed();
}

void WindowKeyFilter::set_key(Key key) {
  if (key_ == key) return;
  key_ = key;
  emit key_changed();
}

void WindowKeyFilter::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  emit enabled_changed();
}

void WindowKeyFilter::set_handler(const QJSValue& handler) {
  // Announced on every set, without the equality check of set_key and set_enabled.
  handler_ = handler;
  emit handler_changed();
}

void WindowKeyFilter::watch(QQuickWindow* window) {
  if (watched_) watched_->removeEventFilter(this);
  watched_ = window;
  if (watched_) watched_->installEventFilter(this);
}

bool WindowKeyFilter::matches(const QKeyEvent& event) const {
  switch (key_) {
    case Key::Start:
      return is_start_key(event);
    case Key::Escape:
      return is_escape_key(event);
    case Key::Tab:
      return is_tab_key(event);
  }
  return false;
}

bool WindowKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != watched_ || event->type() != QEvent::KeyPress) return false;
  auto& key = static_cast<QKeyEvent&>(*event);
  if (!enabled_ || !matches(key) || !handler_.isCallable()) return false;
  // The handler may change the window; the event is ours only when it says so.
  const QJSValue taken =
      key_ == Key::Tab ? handler_.call({QJSValue(is_backward_tab(key))}) : handler_.call();
  // A handler that throws counts as not having taken the key, so the focused item still gets it.
  if (taken.isError() || !taken.toBool()) return false;
  key.accept();
  return true;
}

}  // namespace kelvra::ui
