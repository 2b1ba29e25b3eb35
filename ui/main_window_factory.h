#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "api/main_window.h"
#include "api/ui_dispatcher.h"
#include "api/ui_timers.h"
#include "base/result.h"
#include "platform/instance_request.h"

// The program's way to the real window without seeing the UI toolkit.
namespace kelvra::ui {

// One open main window with what only the toolkit can do for it.
class UiWindow {
 public:
  virtual ~UiWindow() = default;

  // The window behind the MainWindow interface; it lives while a strong
  // handle does.
  virtual std::shared_ptr<api::MainWindow> window() const = 0;
  // Posts to the window's UI thread; any thread may keep and use it, also
  // after the window is gone (closures are then dropped).
  virtual std::shared_ptr<api::UiDispatcher> dispatcher() const = 0;
  // Timers on the window's UI thread; they tick while the event loop runs.
  virtual api::UiTimers& timers() = 0;
  // Shows the window, runs the UI event loop until it quits (the window
  // closes or SIGINT or SIGTERM arrives), hides the window.
  virtual Status run() = 0;
  // Shows the window in the state the user left it (also when minimised),
  // raises it and asks for the focus with what the launcher of a later
  // start gave (present_window). UI thread.
  virtual platform::ShowOutcome present(const platform::ShowRequest& launch) = 0;
  // Writes any register member by name from its JSON form (row lists as
  // arrays of objects keyed by the row's fields) and returns the value read
  // back as compact JSON. Fails with InvalidInput naming the member when
  // the name is unknown or the value does not fit. UI thread.
  virtual Result<std::string> set_member(const std::string& name, const std::string& json) = 0;
  // Runs what earlier writes queued on the UI thread (the window's
  // follow-ups), including what those runs queue in turn. UI thread.
  virtual void settle() = 0;
  // Shows the window and writes its first frame as a PNG file.
  virtual Status save_first_frame(const std::string& path) = 0;
};

// Builds the main window on the calling thread, which must have created the
// UiApplication and becomes the window's UI thread. The translation language
// follows the system's first preferred locale. Errors carry the toolkit's
// text in their detail.
Result<std::unique_ptr<UiWindow>> create_main_window();

// Selects the translation language of the UI thread: "en" or "" (Chinese,
// the texts as written); any other name fails. UI thread.
Status select_translation_language(std::string_view name);

}  // namespace kelvra::ui
