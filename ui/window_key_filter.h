#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

namespace kelvra::ui {

// Control or Meta with Return or keypad Enter; other modifiers make no
// difference.
bool is_start_key(const QKeyEvent& event);

// Escape with any modifiers.
bool is_escape_key(const QKeyEvent& event);

// Tab or Shift+Tab (Backtab, or Tab with Shift) without Control or Alt, the
// presses Qt would move the focus on with.
bool is_tab_key(const QKeyEvent& event);
bool is_backward_tab(const QKeyEvent& event);

// Sees one of the window's own keys before the focused item does: it
// filters the key presses of the window `item` is in and, while enabled,
// calls `handler` (a function that says whether it took the key) for each
// press of `key`; for `Tab` it is given whether the press goes backward. A key the handler takes stops there;
// any other goes on to the focused item as usual. Unlike a shortcut it
// does not ask whether the window is the active one: without a window
// manager (X focus following the pointer) a window gets keys that Qt never
// counts as active. A QObject, not an item, so qmllint resolves it. UI
// thread only.
class WindowKeyFilter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* item READ item WRITE set_item NOTIFY item_changed)
  Q_PROPERTY(Key key READ key WRITE set_key NOTIFY key_changed)
  Q_PROPERTY(bool enabled READ enabled WRITE set_enabled NOTIFY enabled_changed)
  Q_PROPERTY(QJSValue handler READ handler WRITE set_handler NOTIFY handler_changed)

 public:
  enum class Key { Start, Escape, Tab };
  Q_ENUM(Key)

  explicit WindowKeyFilter(QObject* parent = nullptr) : QObject(parent) {}
  ~WindowKeyFilter() override;

  QObject* item() const;
  void set_item(QObject* item);
  Key key() const { return key_; }
  void set_key(Key key);
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  QJSValue handler() const { return handler_; }
  void set_handler(const QJSValue& handler);

 signals:
  void item_changed();
  void key_changed();
  void enabled_changed();
  void handler_changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QQuickWindow* window);
  bool matches(const QKeyEvent& event) const;

  QPointer<QQuickItem> item_;
  QMetaObject::Connection window_changes_;
  Key key_ = Key::Start;
  bool enabled_ = true;
  QJSValue handler_;
  QPointer<QQuickWindow> watched_;
};

}  // namespace kelvra::ui
