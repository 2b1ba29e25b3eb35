// The main of the display tests: once in each test locale (test_locales.h),
// a private Xvfb on a display number it picks itself (Mesa's software
// OpenGL, as on a virtual machine or a remote desktop), started before Qt
// and stopped by its process id. A warning of the window's QML printed
// meanwhile fails the test that printed it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "ui/scene_graph_choice.h"
#include "ui/tests/display/private_xvfb.h"
#include "ui/tests/display/qml_warnings.h"
#include "ui/tests/display/test_locales.h"

namespace {

QtMessageHandler qt_handler = nullptr;

void fail_on_qml_warning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (qt_handler != nullptr) qt_handler(type, context, message);
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  const std::string text = message.toStdString();
  const bool qml_category = context.category != nullptr && std::string_view(context.category).starts_with("qml");
  if (qml_category || kelvra::ui::display_testing::is_qml_warning(text)) ADD_FAILURE() << "QML warning: " << text;
}

// A renderer probe started by a test that asks what it was given: its
// environment, a variable a line, in the file the test names.
void note_the_probes_environment(int argc, char** argv) {
  const char* file = std::getenv("KELVRA_TEST_PROBE_ENVIRONMENT");
  if (file == nullptr || argc != 2 || argv[1] != kelvra::ui::renderer_probe_argument) return;
  std::ofstream noted(file);
  for (char** variable = environ; *variable != nullptr; ++variable) noted << *variable << '\n';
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
  note_the_probes_environment(argc, argv);
  kelvra::ui::answer_renderer_probe_if_asked(argc, argv);
  // A listing of the tests is the same in every locale.
  const bool listing = std::any_of(argv + 1, argv + argc, [](const char* argument) {
    return std::string_view(argument).starts_with("--gtest_list_tests");
  });
  if (!listing && std::getenv(kelvra::ui::display_testing::test_locale_variable) == nullptr) {
    return kelvra::ui::display_testing::run_in_each_locale(argc, argv);
  }
  ::testing::InitGoogleTest(&argc, argv);
  // CTest lists the suites to register one entry each: no display for that.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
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
    const auto on_the_cpu = kelvra::ui::ask_whether_opengl_renders_on_the_cpu(false);
    QGuiApplication application(argc, argv);
    kelvra::ui::choose_scene_graph_backend(on_the_cpu);
    qt_handler = qInstallMessageHandler(fail_on_qml_warning);
    status = RUN_ALL_TESTS();
  }
  return status;
}
