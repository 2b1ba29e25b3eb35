// The main of the display tests: a private Xvfb on a display number it
// picks itself (Mesa's software OpenGL, as on a virtual machine or a remote
// desktop), started before Qt and stopped by its process id.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/scene_graph_choice.h"

namespace {

pid_t xvfb = 0;

// Starts Xvfb on a free display number it picks itself and points DISPLAY at it.
bool start_xvfb() {
  int report[2];
  if (pipe(report) != 0) return false;
  const pid_t parent = getpid();
  xvfb = fork();
  if (xvfb < 0) return false;
  if (xvfb == 0) {
    // Ends with this program however it ends (a crash, a sanitizer's halt):
    // a server left running would keep ctest waiting on the output it holds.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
    close(report[0]);
    const std::string fd = std::to_string(report[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(report[1]);
  std::string number;
  char c = 0;
  while (read(report[0], &c, 1) == 1 && c != '\n') number += c;
  close(report[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

}  // namespace

#if defined(__SANITIZE_THREAD__)
// Qt's X11 platform hands memory to the main thread from threads of its own
// (the X event reader, the D-Bus connection) through Qt's locks, which are
// not instrumented: without this, their allocations and frees look like
// races with every read of an event. Races in this program's own code are
// still reported.
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
#endif

int main(int argc, char** argv) {
  kelvra::ui::answer_renderer_probe_if_asked(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (!start_xvfb()) {
    std::fprintf(stderr, "cannot start Xvfb\n");
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  unsetenv("QT_QUICK_BACKEND");
  unsetenv("QSG_RHI_BACKEND");
  int status = 0;
  {
    const auto on_the_cpu = kelvra::ui::ask_whether_opengl_renders_on_the_cpu();
    QGuiApplication application(argc, argv);
    kelvra::ui::choose_scene_graph_backend(on_the_cpu);
    status = RUN_ALL_TESTS();
  }
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  return status;
}
