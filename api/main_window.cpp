/*
 * Records the constructing thread's id, which the base never changes later.
 */
#include "api/main_window.h"

namespace kelvra::api {

MainWindow::MainWindow() : ui_thread_(std::this_thread::get_id()) {}
MainWindow::~MainWindow() = default;

}  // namespace kelvra::api
