#pragma once

#include <memory>

#include "app/controller/program_window.h"
#include "app/store/settings.h"
#include "base/environment.h"
#include "ui/main_window_factory.h"

// The program's window start: the one piece of the program that links the
// UI toolkit, kept out of kelvra_app so that the controller's tests link no
// Qt and a window change relinks only the window's programs.
namespace kelvra::app {

// The UI toolkit for the main routine: the window is made on the calling
// thread together with the toolkit's application object (a failure, such
// as no display, is the window's failure). `argc` and `argv` must outlive
// the toolkit.
controller::WindowToolkit ui_window_toolkit(int& argc, char** argv, const Environment& environment);

// Creates the main window and brings it up as kelvra-screenshot shows it:
// the run-time translator, the start values, the "KELVRA_UI" line on
// standard output, the start-up texts and `startup_flag_b` false. A window
// that cannot be created ends the program with "window" and the error. UI
// thread, with the UiApplication alive.
std::unique_ptr<ui::UiWindow> open_main_window(const store::Settings& settings);

}  // namespace kelvra::app
