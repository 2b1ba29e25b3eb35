// The main of the display tests: a private Xvfb on a display number it
// picks itself (Mesa's software OpenGL, as on a virtual machine or a remote
// desktop), started before Qt and stopped by its process id.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "ui/scene_graph_choice.h"
#include "ui/tests/display/private_xvfb.h"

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
  kelvra::ui::display_testing::PrivateXvfb xvfb("1024x768x24");
  if (xvfb.display().empty()) {
    std::fprintf(stderr, "cannot start Xvfb\n");
    return 1;
  }
  setenv("DISPLAY", xvfb.display().c_str(), 1);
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
  return status;
}
