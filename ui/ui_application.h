#pragma once

#include <functional>
#include <memory>

#include "base/environment.h"
#include "base/result.h"

namespace kelvra::ui {

// The UI toolkit's application object (Qt's QApplication) for the
// program's UI thread, the thread that creates it. Windows are created and
// run while it lives; it also turns SIGINT and SIGTERM into the end of the
// event loop (install_quit_signal_handlers must have run).
class UiApplication {
 public:
  enum class Platform { FromEnvironment, Offscreen };

  // Fails (InvalidInput, naming QT_QPA_PLATFORM=offscreen) when the
  // environment names no display: none of DISPLAY, WAYLAND_DISPLAY and
  // QT_QPA_PLATFORM is set. Wayland comes first, X11 is the fallback
  // (display_platforms); when a display is named but none of them starts,
  // the process ends with exit code 1 and a "KELVRA_FATAL window: no
  // display" line instead of Qt's abort. Offscreen needs no display and
  // draws with the software renderer. Writes a "KELVRA_DISPLAY platform="
  // line. `argc` and `argv` must outlive the object.
  static Result<std::unique_ptr<UiApplication>> start(int& argc, char** argv, const Environment& environment,
                                                     Platform platform = Platform::FromEnvironment);

  virtual ~UiApplication() = default;

  // Qt 6.4 ends the process with status 1 when the Wayland compositor or
  // the X server goes away. From then on `quit_now` runs instead, on the UI
  // thread, inside the event loop that can no longer return: it must end
  // the process itself (the program's own shut-down, then _exit). UI thread.
  virtual void on_display_lost(std::function<void()> quit_now) = 0;
  // The program's own shut-down after the event loop begins (UI thread),
  // and has saved what it saves (any thread). A display lost from the
  // beginning on no longer runs `quit_now`; lost once it has saved, it ends
  // the process with 0 on whichever thread meets it, so that no thread the
  // toolkit's end waits for is held.
  virtual void own_shutdown_begins() = 0;
  virtual void own_shutdown_saved() = 0;

 protected:
  UiApplication() = default;
};

// The message of the error above, for tests.
inline constexpr const char* no_display_message =
    "no display: set DISPLAY or WAYLAND_DISPLAY, or run without one with QT_QPA_PLATFORM=offscreen";

}  // namespace kelvra::ui
