#include "ui/window_presenting.h"

#include <QGuiApplication>
#include <QVariant>
#include <QQuickWindow>
#include <QWindow>
#include <memory>
#include <string>
#include <utility>

#include "platform/startup_id.h"
#include "ui/launch_token_variables.h"
#include "ui/x11_window_activation.h"

namespace kelvra::ui {
namespace {

// What the first start's launcher gave, until the first show uses it. UI
// thread.
std::string first_start_token;
// The window's own property: the maximised or full-screen state it had
// when it was minimised.
constexpr const char* state_before_minimising = "kelvra_state_before_minimising";
constexpr Qt::WindowStates kept_states = Qt::WindowMaximized | Qt::WindowFullScreen;
// Set on Wayland once the minimised window has left the screen (it lost
// the focus, or a later start came while it was hidden): the noted state
// goes back once the window is active again.
constexpr const char* put_back_when_shown = "kelvra_put_back_when_shown";

// Qt 6.4's Wayland client takes a token only from the environment, and
// clears it only where the compositor has the activation protocol: the
// token is there for the request alone, never for a child started later.
void request_activation(QWindow& window, const std::string& token) {
  if (token.empty()) {
    window.requestActivate();
    return;
  }
  qputenv(activation_token_variable, QByteArray::fromStdString(token));
  window.requestActivate();
  qunsetenv(activation_token_variable);
}

bool on_wayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// `states` without the minimise, with the maximised or full-screen state
// noted before it (`before`) where the window has lost that.
Qt::WindowStates restored(Qt::WindowStates states, const QVariant& before) {
  Qt::WindowStates wanted = states & ~Qt::WindowMinimized;
  if (!(wanted & kept_states) && before.isValid()) wanted |= Qt::WindowStates(before.toInt()) & kept_states;
  return wanted;
}

void forget_the_minimise(QWindow& window) {
  window.setProperty(state_before_minimising, QVariant());
  window.setProperty(put_back_when_shown, QVariant());
}

void put_back_the_noted_state(QWindow& window) {
  if (!window.isActive() || !window.property(put_back_when_shown).toBool()) return;
  const Qt::WindowStates states = window.windowStates();
  const Qt::WindowStates wanted = restored(states, window.property(state_before_minimising));
  forget_the_minimise(window);
  if (wanted != states) window.setWindowStates(wanted);
}

// Once the window has drawn a frame since it was shown again: Qt 6.4's
// Wayland client sends the frame it drew while hidden as soon as the
// compositor lets it, and a state changed before that is acknowledged with
// a size that buffer does not have.
void put_back_after_the_next_frame(QWindow& window) {
  auto* quick = qobject_cast<QQuickWindow*>(&window);
  if (quick == nullptr) return put_back_the_noted_state(window);
  auto once = std::make_shared<QMetaObject::Connection>();
  *once = QObject::connect(
      quick, &QQuickWindow::frameSwapped, quick,
      [quick, once] {
        QObject::disconnect(*once);
        put_back_the_noted_state(*quick);
      },
      Qt::QueuedConnection);
  quick->update();
}

}  // namespace

void take_the_launch_tokens() {
  first_start_token = qEnvironmentVariable(activation_token_variable).toStdString();
  qunsetenv(activation_token_variable);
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
  const QVariant before = window.property(state_before_minimising);
  if (on_wayland() && (before.isValid() || (states & Qt::WindowMinimized))) {
    // Minimised on Wayland: only the compositor shows it again (its
    // switcher, or the activation asked for below). A state asked for
    // while it is hidden is configured for a surface that draws nothing,
    // and the old buffer it shows again with then breaks the protocol.
    window.setProperty(put_back_when_shown, true);
  } else {
    const Qt::WindowStates wanted = restored(states, before);
    forget_the_minimise(window);
    // Where the window manager kept the state through the minimise, only
    // the minimise is to end.
    const bool only_minimised =
        window.isVisible() && (states & Qt::WindowMinimized) && wanted == (states & ~Qt::WindowMinimized);
    const bool shown_again = only_minimised && show_minimised_again_on_x11(window);
    if (!shown_again && wanted != states) window.setWindowStates(wanted);
  }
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
  // The compositor tells a Wayland client nothing of a minimise or its end:
  // leaving the focus after the minimise is the window going, coming back
  // to it the desktop showing it again. An activation before that (the
  // click on the button itself) is still the minimised window's.
  QObject::connect(&window, &QWindow::activeChanged, &window, [&window] {
    if (!window.isActive()) {
      if (on_wayland() && window.property(state_before_minimising).isValid()) {
        window.setProperty(put_back_when_shown, true);
      }
      return;
    }
    if (window.property(put_back_when_shown).toBool()) {
      put_back_after_the_next_frame(window);
    } else {
      forget_the_minimise(window);
    }
  });
}

}  // namespace kelvra::ui
