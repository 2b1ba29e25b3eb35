#include "ui/window_presenting.h"

#include <QGuiApplication>
#include <QVariant>
#include <QWindow>
#include <string>
#include <utility>

#include "platform/startup_id.h"
#include "ui/x11_window_activation.h"

namespace kelvra::ui {
namespace {

constexpr const char* activation_variable = "XDG_ACTIVATION_TOKEN";
constexpr const char* startup_id_variable = "DESKTOP_STARTUP_ID";
// What the first start's launcher gave, until the first show uses it. UI
// thread.
std::string first_start_token;
// The window's own property: the maximised or full-screen state it had
// when it was minimised.
constexpr const char* state_before_minimising = "kelvra_state_before_minimising";
constexpr Qt::WindowStates kept_states = Qt::WindowMaximized | Qt::WindowFullScreen;

// Qt 6.4's Wayland client takes a token only from the environment, and
// clears it only where the compositor has the activation protocol: the
// token is there for the request alone, never for a child started later.
void request_activation(QWindow& window, const std::string& token) {
  if (token.empty()) {
    window.requestActivate();
    return;
  }
  qputenv(activation_variable, QByteArray::fromStdString(token));
  window.requestActivate();
  qunsetenv(activation_variable);
}

bool on_wayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

void take_the_launch_tokens() {
  first_start_token = qEnvironmentVariable(activation_variable).toStdString();
  qunsetenv(activation_variable);
  qunsetenv(startup_id_variable);
}

void use_the_launch_token(QWindow& window) {
  const std::string token = std::exchange(first_start_token, std::string());
  if (!token.empty() && on_wayland()) request_activation(window, token);
}

platform::ShowOutcome present_window(QWindow& window, const platform::ShowRequest& launch) {
  // Not show(): on a desktop that is showNormal(), which takes a maximised
  // or full-screen window out of that state. A minimised one keeps the
  // state it had before.
  const Qt::WindowStates states = window.windowStates();
  Qt::WindowStates wanted = states & ~Qt::WindowMinimized;
  const QVariant before = window.property(state_before_minimising);
  if (!(wanted & kept_states) && before.isValid()) wanted |= Qt::WindowStates(before.toInt()) & kept_states;
  window.setProperty(state_before_minimising, QVariant());
  if (wanted != states) window.setWindowStates(wanted);
  window.setVisible(true);
  window.raise();
  const X11Activation x11{.launch_time = platform::startup_launch_time(launch.startup_id),
                          .startup_id = launch.startup_id};
  if (activate_on_x11(window, x11)) return platform::ShowOutcome::Shown;
  request_activation(window, launch.activation_token);
  // A compositor decides on its own whether the window comes up, and says
  // nothing either way.
  return on_wayland() ? platform::ShowOutcome::Asked : platform::ShowOutcome::Shown;
}

void keep_the_state_across_minimising(QWindow& window) {
  QObject::connect(&window, &QWindow::windowStateChanged, &window,
                   [&window, last = window.windowStates()](Qt::WindowState) mutable {
                     const Qt::WindowStates now = window.windowStates();
                     if ((now & Qt::WindowMinimized) && !(last & Qt::WindowMinimized)) {
                       window.setProperty(state_before_minimising, static_cast<int>(last & kept_states));
                     }
                     last = now;
                   });
  QObject::connect(&window, &QWindow::activeChanged, &window, [&window] {
    if (window.isActive()) window.setProperty(state_before_minimising, QVariant());
  });
}

}  // namespace kelvra::ui
