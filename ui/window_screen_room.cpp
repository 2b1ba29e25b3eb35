#include "ui/window_screen_room.h"

#include <QEvent>
#include <QGuiApplication>
#include <algorithm>

namespace kelvra::ui {

QSize room_on_screen(const QRect& available, const QMargins& frame) {
  return {std::max(0, available.width() - frame.left() - frame.right()),
          std::max(0, available.height() - frame.top() - frame.bottom())};
}

WindowScreenRoom::WindowScreenRoom(QQuickWindow& window) : window_(window) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  window_.installEventFilter(this);
  QObject::connect(&window_, &QWindow::screenChanged, this, [this](QScreen* screen) { follow_screen(screen); });
  follow_screen(window_.screen());
}

void WindowScreenRoom::follow_screen(QScreen* screen) {
  QObject::disconnect(screen_area_changed_);
  screen_ = screen;
  if (screen != nullptr) {
    screen_area_changed_ = QObject::connect(screen, &QScreen::availableGeometryChanged, this, [this] { fit(); });
  }
  fit();
}

void WindowScreenRoom::fit() {
  if (!screen_) return;
  const QSize room = room_on_screen(screen_->availableGeometry(), frame_);
  // The minimum first: bounded by the room, it lets the window shrink.
  window_.setProperty("room_width", room.width());
  window_.setProperty("room_height", room.height());
  const QSize fitted = window_.size().boundedTo(room);
  if (fitted != window_.size()) window_.resize(fitted);
}

// The frame (a window manager's, or the one Qt draws on Wayland) is known
// once the window is on the screen; the window then gives it its room.
bool WindowScreenRoom::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Expose && window_.isExposed() && window_.frameMargins() != frame_) {
    frame_ = window_.frameMargins();
    fit();
  }
  return false;
}

}  // namespace kelvra::ui
