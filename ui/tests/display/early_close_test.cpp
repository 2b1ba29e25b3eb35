// The real program closed through the X server in its window's first
// frames: a WM_DELETE_WINDOW sent within milliseconds of the window becoming
// viewable, as a user's click on the close button of a window that has just
// opened, ends the program as any later close does.
//
// CI closes it a few times; KELVRA_EARLY_CLOSES=50 runs the full count:
//   KELVRA_EARLY_CLOSES=50 build-test/ui/ui_display_tests --gtest_filter='EarlyClose.*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "testing/pulse/private_pulse_daemon.h"
#include "testing/temporary_folder.h"
#include "ui/tests/display/display_program.h"

namespace {

using kelvra::testing::PrivatePulseDaemon;
using kelvra::testing::TemporaryFolder;
using kelvra::ui::display_testing::DisplayWatch;
using kelvra::ui::display_testing::Program;
using kelvra::ui::display_testing::qml_warnings;
using kelvra::ui::display_testing::stacks_of;

int close_count() {
  const char* text = std::getenv("KELVRA_EARLY_CLOSES");
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 5;
}

TEST(EarlyClose, AWindowClosedInItsFirstFramesEndsTheProgram) {
  DisplayWatch display;
  ASSERT_TRUE(display.ok());
  PrivatePulseDaemon daemon;
  ASSERT_TRUE(daemon.running()) << daemon.log();
  const int closes = close_count();
  for (int round = 0; round < closes; ++round) {
    SCOPED_TRACE("close " + std::to_string(round + 1) + " of " + std::to_string(closes));
    TemporaryFolder folder("kelvra-early-close");
    Program program(folder, daemon.server());
    ASSERT_GT(program.pid(), 0);
    const auto window = display.next_mapped_window_of(program.pid(), [&] { return program.ended(); });
    ASSERT_TRUE(window.has_value()) << program.how_it_ended() << "\n" << program.output();
    // The moment within the window's first frames moves from close to close:
    // 0 to 9 ms after it became viewable.
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 10));
    display.send_delete(*window);
    if (!program.wait_for_end()) {
      ADD_FAILURE() << "the program did not end after the close\n" << stacks_of(program.pid()) << program.output();
      continue;
    }
    EXPECT_EQ(program.how_it_ended(), "exit 0") << program.output();
    EXPECT_EQ(qml_warnings(program.output()), "");
  }
}

}  // namespace
