#pragma once

#include <functional>
#include <memory>

#include "api/main_window.h"
#include "api/ui_dispatcher.h"
#include "api/ui_timers.h"
#include "app/window/window_start_values.h"
#include "base/result.h"
#include "platform/clipboard.h"
#include "platform/file_chooser.h"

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
};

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
