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

// Sees the start key before the focused item does: it filters the key
// presses of the window `item` is in and calls `handler` (a function
// without arguments that says whether it took the key). A key the handler
// takes stops there; any other goes on to the focused item as usual. A
// QObject, not an item, so qmllint resolves it. UI thread only.
class StartKeyFilter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* item READ item WRITE set_item NOTIFY item_changed)
  Q_PROPERTY(QJSValue handler READ handler WRITE set_handler NOTIFY handler_changed)

 public:
  explicit StartKeyFilter(QObject* parent = nullptr) : QObject(parent) {}
  ~StartKeyFilter() override;

  QObject* item() const;
  void set_item(QObject* item);
  QJSValue handler() const { return handler_; }
  void set_handler(const QJSValue& handler);

 signals:
  void item_changed();
  void handler_changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QQuickWindow* window);

  QPointer<QQuickItem> item_;
  QMetaObject::Connection window_changes_;
  QJSValue handler_;
  QPointer<QQuickWindow> watched_;
};

}  // namespace kelvra::ui
