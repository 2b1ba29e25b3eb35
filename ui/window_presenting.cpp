#include "ui/window_presenting.h"

#include <QWindow>

#include "platform/startup_id.h"
#include "ui/x11_window_activation.h"

namespace kelvra::ui {

void present_window(QWindow& window, const platform::ShowRequest& launch) {
  if (window.windowStates() & Qt::WindowMinimized) window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  const X11Activation x11{.launch_time = platform::startup_launch_time(launch.startup_id),
                          .startup_id = launch.startup_id};
  if (activate_on_x11(window, x11)) return;
  if (!launch.activation_token.empty()) {
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(launch.activation_token));
  }
  window.requestActivate();
}

}  // namespace kelvra::ui
