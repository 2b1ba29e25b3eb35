// The real program's window on screens of every size, each a private Xvfb
// of its own without a window manager: it opens at its preferred 1280 x 880
// where that fits and within the screen where it does not, and never asks
// for a minimum the screen cannot give; at scale 2 in logical pixels.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "testing/pulse/private_pulse_daemon.h"
#include "testing/temporary_folder.h"
#include "ui/tests/display/display_program.h"
#include "ui/tests/display/private_xvfb.h"

namespace {

using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::TemporaryFolder;
using namespace kelvra::ui::display_testing;

struct ScreenCase {
  const char* name;
  const char* screen;
  const char* scale;
  WindowSize window;   // in the server's pixels
  WindowSize minimum;  // in the server's pixels
};

void PrintTo(const ScreenCase& screen, std::ostream* out) { *out << screen.name; }

class WindowSize_ : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(WindowSize_, OpensWithinTheScreenAndAsksNoMinimumBeyondIt) {
  const ScreenCase& screen = GetParam();
  PrivateXvfb xvfb(screen.screen);
  ASSERT_FALSE(xvfb.display().empty());
  DisplayWatch display(xvfb.display());
  ASSERT_TRUE(display.ok());
  PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  TemporaryFolder folder("kelvra-window-size");
  Program program(folder, daemon.server(), {"DISPLAY=" + xvfb.display(), std::string("QT_SCALE_FACTOR=") + screen.scale});
  ASSERT_GT(program.pid(), 0);
  const auto window = display.next_mapped_window_of(program.pid(), [&] { return program.ended(); });
  ASSERT_TRUE(window.has_value()) << program.how_it_ended() << "\n" << program.output();

  const WindowSize size = display.size_of(*window);
  EXPECT_EQ(size.width, screen.window.width);
  EXPECT_EQ(size.height, screen.window.height);
  const auto minimum = display.minimum_size_of(*window);
  ASSERT_TRUE(minimum.has_value());
  EXPECT_EQ(minimum->width, screen.minimum.width);
  EXPECT_EQ(minimum->height, screen.minimum.height);

  display.send_delete(*window);
  ASSERT_TRUE(program.wait_for_end()) << stacks_of(program.pid()) << program.output();
  EXPECT_EQ(program.how_it_ended(), "exit 0") << program.output();
  EXPECT_EQ(qml_warnings(program.output()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowSize_,
    ::testing::Values(ScreenCase{"FullHd", "1920x1080x24", "1", {1280, 880}, {980, 760}},
                      ScreenCase{"Laptop1366x768", "1366x768x24", "1", {1280, 768}, {980, 760}},
                      ScreenCase{"Netbook1024x600", "1024x600x24", "1", {1024, 600}, {980, 600}},
                      ScreenCase{"Scale2On2000x1200", "2000x1200x24", "2", {2000, 1200}, {1960, 1200}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
