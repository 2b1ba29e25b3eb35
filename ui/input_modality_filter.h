#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace kelvra::ui {

// Whether the window's last input came from the keyboard: a key press
// (other than a modifier alone) sets `keyboard`, a pointer press clears it.
// Focus rings read it, so the focus a click gives shows no keyboard ring
// while Tab's does. A pointer press also notes the control it lands on
// (`pressed_control`: the nearest item on the Tab chain holding the item
// the press reaches, or the zero-width key holder beside it or beside one
// of its holders, or null), since a click opens a dialog without moving
// the focus, and the dialog gives the focus back to its opener. Watches the
// window `item` is in, before its items see the input, and takes nothing.
// UI thread only.
class InputModalityFilter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* item READ item WRITE set_item NOTIFY item_changed)
  Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboard_changed)
  // A QObject for QML's sake: its type tools know no QQuickItem here.
  Q_PROPERTY(QObject* pressed_control READ pressed_control NOTIFY pressed_control_changed)

 public:
  explicit InputModalityFilter(QObject* parent = nullptr) : QObject(parent) {}
  ~InputModalityFilter() override;

  QObject* item() const;
  void set_item(QObject* item);
  bool keyboard() const { return keyboard_; }
  QObject* pressed_control() const;

 signals:
  void item_changed();
  void keyboard_changed();
  void pressed_control_changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QQuickWindow* window);
  void set_keyboard(bool keyboard);
  void note_press(QPointF window_point);

  QPointer<QQuickItem> item_;
  QMetaObject::Connection window_changes_;
  QPointer<QQuickWindow> watched_;
  QPointer<QQuickItem> pressed_control_;
  bool keyboard_ = true;
};

}  // namespace kelvra::ui
