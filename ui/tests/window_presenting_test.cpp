#include "ui/window_presenting.h"

#include <gtest/gtest.h>

#include <QWindow>
#include <cstdlib>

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
}

}  // namespace
}  // namespace kelvra::ui
