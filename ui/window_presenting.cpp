#include "ui/window_presenting.h"

#include <QWindow>

namespace kelvra::ui {

void present_window(QWindow& window, const std::string& activation_token) {
  if (window.windowStates() & Qt::WindowMinimized) window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  if (!activation_token.empty()) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activation_token));
  window.requestActivate();
}

}  // namespace kelvra::ui
