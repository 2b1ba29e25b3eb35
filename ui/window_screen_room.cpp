#include "ui/window_screen_room.h"

#include <QEvent>
#include <QGuiApplication>
#include <algorithm>

#include "base/log.h"

namespace kelvra::ui {

QSize room_on_screen(const QRect& available, const QMargins& frame) {
  return {std::max(0, available.width() - frame.left() - frame.right()),
          std::max(0, available.height() - frame.top() - frame.bottom())};
}

namespace {

// Whether a window of `size` with `frame` around it covers more than
// `output` in either direction.
bool overflows(const QSize& size, const QMargins& frame, const QRect& output) {
  const QSize room = room_on_screen(output, frame);
  return size.width() > room.width() || size.height() > room.height();
}

}  // namespace

WindowScreenRoom::WindowScreenRoom(QQuickWindow& window)
    : window_(window),
      wayland_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))),
      preferred_size_(window.size()) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  window_.installEventFilter(this);
  QObject::connect(&window_, &QWindow::screenChanged, this, [this](QScreen* screen) { follow_screen(screen); });
  if (wayland_) {
    QObject::connect(&window_, &QWindow::windowStateChanged, this, [this] { fit(); });
    // A state asked for before the show does not reach the compositor:
    // asked again as the window shows, before the compositor's first
    // configure.
    QObject::connect(&window_, &QWindow::visibleChanged, this, [this](bool visible) {
      if (visible) maximise_where_it_overflows();
    });
  }
  follow_screen(window_.screen());
}

void WindowScreenRoom::follow_screen(QScreen* screen) {
  QObject::disconnect(screen_area_changed_);
  screen_ = screen;
  if (screen != nullptr) {
    screen_area_changed_ = QObject::connect(screen, &QScreen::availableGeometryChanged, this, [this] { fit(); });
  }
  maximise_where_it_overflows();
  fit();
}

// By the preferred size, before the room shrank the window. Until the
// first show the frame is not known yet (none when the compositor draws
// it), and once it is, the window is asked again.
void WindowScreenRoom::maximise_where_it_overflows() {
  if (!wayland_ || !opening_ || !screen_ || window_.windowStates() & Qt::WindowMaximized) return;
  if (overflows(preferred_size_, frame_, screen_->geometry())) {
    window_.setWindowStates(window_.windowStates() | Qt::WindowMaximized);
  }
}

void WindowScreenRoom::fit() {
  if (!screen_) return;
  if (wayland_ && window_.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    // The compositor's size, between its panels, is smaller than the output
    // the room is measured on: no minimum of ours may hold it larger.
    window_.setProperty("room_width", 0);
    window_.setProperty("room_height", 0);
    return;
  }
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
  if (event->type() != QEvent::Expose || !window_.isExposed()) return false;
  if (window_.frameMargins() != frame_) {
    frame_ = window_.frameMargins();
    maximise_where_it_overflows();
    fit();
  }
  if (opening_) {
    log::status("KELVRA_WINDOW shown frame={},{},{},{} size={}x{}{}", frame_.left(), frame_.top(), frame_.right(),
                frame_.bottom(), window_.width(), window_.height(),
                window_.windowStates() & Qt::WindowMaximized ? " maximised" : "");
  }
  opening_ = false;
  return false;
}

}  // namespace kelvra::ui
