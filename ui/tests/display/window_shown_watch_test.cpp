// The window on a real X display: a private Xvfb (Mesa's software OpenGL,
// as on a virtual machine or a remote desktop), started by this program's
// main before Qt (xvfb_main.cpp).
#include "ui/window_shown_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QSGRendererInterface>
#include <cstdio>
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

// The launcher's tokens are for the first window alone: the renderer probe,
// asked before the application object takes them, gets neither, and this
// process still has both for its toolkit afterwards.
TEST(SceneGraphChoice, TheRendererProbeGetsNoLaunchTokens) {
  const std::string noted = ::testing::TempDir() + "kelvra-probe-environment-" + std::to_string(::getpid());
  ::setenv("KELVRA_TEST_PROBE_ENVIRONMENT", noted.c_str(), 1);
  ::setenv("XDG_ACTIVATION_TOKEN", "launcher-token", 1);
  ::setenv("DESKTOP_STARTUP_ID", "launcher_TIME42", 1);
  const auto on_the_cpu = ask_whether_opengl_renders_on_the_cpu(false);
  EXPECT_STREQ(std::getenv("XDG_ACTIVATION_TOKEN"), "launcher-token");
  EXPECT_STREQ(std::getenv("DESKTOP_STARTUP_ID"), "launcher_TIME42");
  ::unsetenv("KELVRA_TEST_PROBE_ENVIRONMENT");
  ::unsetenv("XDG_ACTIVATION_TOKEN");
  ::unsetenv("DESKTOP_STARTUP_ID");
  ASSERT_TRUE(on_the_cpu.has_value()) << "the probe gave no answer";
  std::ifstream file(noted);
  std::vector<std::string> environment;
  for (std::string line; std::getline(file, line);) environment.push_back(line);
  std::remove(noted.c_str());
  ASSERT_FALSE(environment.empty()) << "the probe did not note its environment";
  for (const std::string& variable : environment) {
    EXPECT_FALSE(variable.starts_with("XDG_ACTIVATION_TOKEN=")) << variable;
    EXPECT_FALSE(variable.starts_with("DESKTOP_STARTUP_ID=")) << variable;
  }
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
