#include "ui/window_presenting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWindow>
#include <cstdlib>

#include "testing/wait_until.h"

namespace kelvra::ui {
namespace {

// A later start brings the window back as the user left it, and its launch
// token goes to the activation request alone: a child started afterwards
// must not inherit it.
TEST(PresentWindow, BringsTheWindowBackInTheStateTheUserLeftIt) {
  struct Row {
    const char* name;
    Qt::WindowStates left;
    Qt::WindowStates shown;
  };
  const Row rows[] = {
      {"normal", Qt::WindowNoState, Qt::WindowNoState},
      {"maximised", Qt::WindowMaximized, Qt::WindowMaximized},
      {"full screen", Qt::WindowFullScreen, Qt::WindowFullScreen},
      {"minimised", Qt::WindowMinimized, Qt::WindowNoState},
      {"minimised after maximising", Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowMaximized},
  };
  const auto minimised_by_qt_s_own_frame = [](QWindow& window) { window.setWindowState(Qt::WindowMinimized); };
  ASSERT_EQ(std::getenv("XDG_ACTIVATION_TOKEN"), nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QWindow window;
    window.resize(640, 480);
    window.setWindowStates(row.left);
    window.setVisible(true);
    const platform::ShowOutcome outcome =
        present_window(window, {.activation_token = "launcher-token-1", .startup_id = "launch_TIME42"});
    EXPECT_EQ(window.windowStates(), row.shown);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(std::getenv("XDG_ACTIVATION_TOKEN"), nullptr);
    // Offscreen, no compositor decides.
    EXPECT_EQ(outcome, platform::ShowOutcome::Shown);
  }
  // Qt 6.4's own Wayland frame minimises a maximised window as Minimized
  // alone: it comes back maximised all the same, once; restored by the
  // desktop in between, the note is gone.
  for (const bool restored_in_between : {false, true}) {
    SCOPED_TRACE(restored_in_between ? "restored by the desktop in between" : "minimised by Qt's own frame");
    QWindow window;
    window.resize(640, 480);
    keep_the_state_across_minimising(window);
    window.setWindowStates(Qt::WindowMaximized);
    window.setVisible(true);
    minimised_by_qt_s_own_frame(window);
    ASSERT_EQ(window.windowStates(), Qt::WindowMinimized);
    if (restored_in_between) {
      // Minimised, another window had the focus; restored, this one has it.
      const auto activated = [](QWindow& which) {
        which.requestActivate();
        return kelvra::testing::wait_until([&] {
          QCoreApplication::processEvents();
          return which.isActive();
        });
      };
      QWindow other;
      other.resize(100, 100);
      other.setVisible(true);
      ASSERT_TRUE(activated(other));
      window.setWindowStates(Qt::WindowNoState);
      ASSERT_TRUE(activated(window));
    }
    present_window(window, {});
    EXPECT_EQ(window.windowStates(), restored_in_between ? Qt::WindowNoState : Qt::WindowMaximized);
    window.setWindowStates(Qt::WindowNoState);
    present_window(window, {});
    EXPECT_EQ(window.windowStates(), Qt::WindowNoState) << "a note is used once";
  }
}

}  // namespace
}  // namespace kelvra::ui
