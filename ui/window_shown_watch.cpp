/*
 * Reports when a window starts or stops being visible to the user. Qt's window events, the
 * visibilityChanged signal and the X server's visibility notices all end in update, which folds
 * them into one flag and calls back only when that flag changes. Nothing is reported before the
 * first expose, and an expose is also what triggers the request for the X notices.
 */
#include "ui/window_shown_watch.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace kelvra::ui {

WindowShownWatch::WindowShownWatch(QQuickWindow& window, std::function<void(bool)> report)
    : window_(window), report_(std::move(report)) {
  window_.installEventFilter(this);
  QObject::connect(&window_, &QWindow::visibilityChanged, this, [this] { update(); });
  QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowShownWatch::~WindowShownWatch() {
  // The application object may be gone already at teardown, and then there is nothing to
  // unregister from.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowShownWatch::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::Expose:
      // Latches: a later unexpose must count as hidden, not as still waiting for the first show.
      exposed_once_ = exposed_once_ || window_.isExposed();
      watch_covering();
      update();
      break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
      update();
      break;
    default:
      break;
  }
  return false;
}

// Qt does not ask the X server for visibility events; they are added to the
// events it asks for on the window, once the window exists.
void WindowShownWatch::watch_covering() {
  if (covering_watched_ || window_.handle() == nullptr) return;
  // Set before the platform checks, so the request is tried once even where it comes to nothing.
  covering_watched_ = true;
  // The offscreen platform answers for X11 too, without a connection.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window_.winId());
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr);
  if (attributes == nullptr) return;
  // Setting the event mask replaces all that this client selected on the window, so Qt's own bits
  // are read back and kept; without them the window would lose its input and expose events.
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
  std::free(attributes);
  xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);
}

bool WindowShownWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client and is masked off: 0x8f and 0x0f both read
  // as 15, the visibility notice.
  if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) return false;
  const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
  if (visibility->window != static_cast<xcb_window_t>(window_.winId())) return false;
  // A partly covered window still counts as seen.
  covered_ = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
  update();
  return false;
}

void WindowShownWatch::update() {
  // Until it is first exposed the window is on its way to being seen.
  if (!exposed_once_) return;
  const QWindow::Visibility visibility = window_.visibility();
  const bool shown = window_.isExposed() && !covered_ && visibility != QWindow::Minimized &&
                     visibility != QWindow::Hidden && !(window_.windowStates() & Qt::WindowMinimized);
  if (shown == shown_) return;
  // Stored before the call, so a callback that reads shown() gets the new value. As the flag
  // starts true, the first report can only be false.
  shown_ = shown;
  report_(shown);
}

}  // namespace kelvra::ui
