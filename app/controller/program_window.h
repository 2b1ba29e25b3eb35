#pragma once

#include <functional>
#include <memory>
#include <string>

#include "api/main_window.h"
#include "api/ui_dispatcher.h"
#include "api/ui_timers.h"
#include "app/window/window_start_values.h"
#include "base/result.h"
#include "platform/clipboard.h"
#include "platform/file_chooser.h"
#include "platform/instance_request.h"

namespace kelvra::app::controller {

// The main window as the main routine drives it: the real one on the UI
// toolkit, or a fake window with a loop the test ends.
class ProgramWindow {
 public:
  virtual ~ProgramWindow() = default;

  virtual std::shared_ptr<api::MainWindow> window() const = 0;
  virtual std::shared_ptr<api::UiDispatcher> dispatcher() const = 0;
  virtual api::UiTimers& timers() = 0;
  // Shows the window and runs the UI event loop until it quits.
  virtual Status run() = 0;
  // Brings the window to the front in the state the user left it and asks
  // for the focus, with what the launcher of another start handed over (its
  // activation token, its startup id): Shown, or Asked where the platform
  // decides. UI thread, while run() runs.
  virtual platform::ShowOutcome present(const platform::ShowRequest& launch) = 0;
  // Where the display can go away for good (a Wayland compositor or an X
  // server that ended), `quit_now` runs then on the UI thread in place of the
  // toolkit's own exit; it must end the process. Windows without a display
  // ignore it. UI thread.
  virtual void on_display_lost(std::function<void()> /*quit_now*/) {}
  // The main routine's shut-down after run() begins, and has saved what it
  // saves: from the beginning a lost display no longer runs `quit_now`,
  // and once saved it ends the process at once. UI thread.
  virtual void own_shutdown_begins() {}
  virtual void own_shutdown_saved() {}
};

// The line a window that cannot be made or run ends the program with:
// "window: <text>", then ": <detail>" only where the error has a detail.
inline std::string window_failure_line(const Error& error) {
  std::string line = "window: " + error.user_text;
  if (!error.detail.empty()) line += ": " + error.detail;
  return line;
}

// What the UI toolkit does for the main routine. UI thread.
struct WindowToolkit {
  // Fails with the toolkit's error when no window can be made.
  std::function<Result<std::unique_ptr<ProgramWindow>>()> create_window;
  window::SelectTranslationLanguage select_translation_language;
  // The open-file dialog of the voice page; none: nothing is ever chosen.
  std::shared_ptr<platform::FileChooser> file_chooser;
  // The desktop's clipboard; none: copies fail with a message.
  std::shared_ptr<platform::Clipboard> clipboard;
};

}  // namespace kelvra::app::controller
