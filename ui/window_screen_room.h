#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QScreen>
#include <QSize>

namespace kelvra::ui {

// What of a screen a window's own area may take: the screen's available
// area (without the desktop's panels) less the window's frame.
QSize room_on_screen(const QRect& available, const QMargins& frame);

// Keeps the window's `room_width` and `room_height` (MainWindow.qml bounds
// its minimum by them) the room on the screen it is on, and keeps the
// window no larger than that room: at once, so it opens at its preferred
// size within the screen, when its frame becomes known once it shows, and
// when it moves to another screen or the screen's available area changes.
// On Qt's offscreen platform there is no real screen to fit, and the window
// keeps its own size. On Wayland the screen is the whole output (Qt 6.4's
// client learns nothing of the compositor's panels): a window that does not
// fit the output opens maximised instead, which the compositor fits between
// its panels, and while it is maximised or full screen the compositor's
// size holds, whatever the minimum. Lives on the window's thread and must
// go before the window.
class WindowScreenRoom final : public QObject {
 public:
  explicit WindowScreenRoom(QQuickWindow& window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow_screen(QScreen* screen);
  void maximise_where_it_overflows();
  void fit();

  QQuickWindow& window_;
  const bool wayland_;
  const QSize preferred_size_;
  // Until the window first shows with its frame: the one time the program,
  // not the user, decides that it opens maximised.
  bool opening_ = true;
  QPointer<QScreen> screen_;
  QMetaObject::Connection screen_area_changed_;
  QMargins frame_;
};

}  // namespace kelvra::ui
