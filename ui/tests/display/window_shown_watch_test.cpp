// The window on a real X display: a private Xvfb (Mesa's software OpenGL,
// as on a virtual machine or a remote desktop), started by this program's
// main before Qt and stopped by its process id.
#include "ui/window_shown_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QSGRendererInterface>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ui/scene_graph_choice.h"

namespace kelvra::ui {
namespace {

// Runs the event loop until `condition` holds, for up to ten seconds.
template <typename Condition>
bool wait_for(Condition condition) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!condition()) {
    if (elapsed.hasExpired(10'000)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

xcb_connection_t* x11_connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Whether Mesa's driver is mapped into this process.
bool opengl_driver_mapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("_dri.so") != std::string::npos || line.find("libGLX_mesa") != std::string::npos ||
        line.find("libLLVM") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Xvfb's OpenGL is Mesa's llvmpipe: a window draws with the software scene
// graph, and the driver (asked by a child before the application object,
// in main()) is mapped into this process neither before the window nor
// after it drew.
TEST(SceneGraphChoice, SoftwareOpenGLGetsTheSoftwareSceneGraphWithoutTheDriverHere) {
  EXPECT_FALSE(opengl_driver_mapped());
  QQuickWindow window;
  window.setGeometry(0, 0, 200, 100);
  bool drawn = false;
  QObject::connect(&window, &QQuickWindow::afterRendering, &window, [&drawn] { drawn = true; }, Qt::DirectConnection);
  window.show();
  ASSERT_TRUE(wait_for([&] { return drawn; }));
  EXPECT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
  EXPECT_FALSE(opengl_driver_mapped());
}

// Shown while exposed; unmapped (what a window manager does to a minimised
// window), hidden or wholly covered by another program's window it is not.
TEST(WindowShownWatch, FollowsWhatAUserCanSee) {
  QQuickWindow window;
  window.setGeometry(0, 0, 400, 300);
  std::vector<bool> reports;
  WindowShownWatch watch(window, [&reports](bool shown) { reports.push_back(shown); });
  window.show();
  ASSERT_TRUE(wait_for([&] { return window.isExposed(); }));
  EXPECT_TRUE(watch.shown());

  xcb_unmap_window(x11_connection(), static_cast<xcb_window_t>(window.winId()));
  xcb_flush(x11_connection());
  ASSERT_TRUE(wait_for([&] { return !watch.shown(); })) << "unmapped";
  xcb_map_window(x11_connection(), static_cast<xcb_window_t>(window.winId()));
  xcb_flush(x11_connection());
  ASSERT_TRUE(wait_for([&] { return watch.shown(); })) << "mapped again";

  // Another window over all of it; then one over a part of it only.
  QRasterWindow cover;
  cover.setFlags(Qt::X11BypassWindowManagerHint);
  cover.setGeometry(0, 0, 500, 400);
  cover.show();
  ASSERT_TRUE(wait_for([&] { return !watch.shown(); })) << "covered";
  cover.hide();
  ASSERT_TRUE(wait_for([&] { return watch.shown(); })) << "uncovered";
  QRasterWindow corner;
  corner.setFlags(Qt::X11BypassWindowManagerHint);
  corner.setGeometry(0, 0, 200, 150);
  corner.show();
  ASSERT_TRUE(wait_for([&] { return corner.isExposed(); }));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_TRUE(watch.shown()) << "partly covered is still seen";
  corner.hide();

  window.hide();
  ASSERT_TRUE(wait_for([&] { return !watch.shown(); })) << "hidden";
  EXPECT_EQ(reports, (std::vector<bool>{false, true, false, true, false}));
}

}  // namespace
}  // namespace kelvra::ui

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
