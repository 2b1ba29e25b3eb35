// The display-lost handler once the program's own shut-down has saved and
// the application object is gone: each case runs in a process of its own
// (no other application object there), as `kelvra` does at its end.
#include <gtest/gtest.h>

#include <QtGlobal>
#include <memory>
#include <thread>

#include "base/environment.h"
#include "ui/quit_signals.h"
#include "ui/ui_application.h"

namespace {

// Qt's Wayland client warns so, then ends the process with 1.
constexpr const char* connection_broke = "The Wayland connection broke. Did the Wayland compositor die?";

// Runs the program's end up to the application object's destruction, then
// meets the broken connection on the UI thread or on another (Qt's
// Wayland event thread).
void lose_the_display_after_the_teardown(bool on_the_ui_thread) {
  kelvra::ui::install_quit_signal_handlers();
  static int argc = 1;
  static char name[] = "kelvra";
  static char* argv[] = {name, nullptr};
  auto started = kelvra::ui::UiApplication::start(argc, argv, kelvra::Environment::system(),
                                                  kelvra::ui::UiApplication::Platform::Offscreen);
  if (!started.ok()) _exit(2);
  std::unique_ptr<kelvra::ui::UiApplication> application = std::move(started.value());
  // Run only before the shut-down: a second quit here would be a fault.
  application->on_display_lost([] { _exit(3); });
  application->own_shutdown_begins();
  application->own_shutdown_saved();
  application.reset();
  if (on_the_ui_thread) {
    qWarning("%s", connection_broke);
  } else {
    std::thread([] { qWarning("%s", connection_broke); }).join();
  }
  // Qt's own end after the warning.
  _exit(1);
}

TEST(DisplayLostAfterTheTeardown, EndsWithZeroOnEitherThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool on_the_ui_thread : {true, false}) {
    SCOPED_TRACE(on_the_ui_thread ? "the UI thread" : "another thread");
    EXPECT_EXIT(lose_the_display_after_the_teardown(on_the_ui_thread), ::testing::ExitedWithCode(0),
                "KELVRA_DISPLAY the Wayland compositor went away; ending");
  }
}

}  // namespace
