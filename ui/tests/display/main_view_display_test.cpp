// The signed-in main view on the real X display, as a user meets it: its
// first frames, a switch of the interface language and back, and resizes
// across the widths where the header and the start card change their form,
// with device names long enough to make them. Any QML warning meanwhile (a
// binding loop above all) fails the test (xvfb_main.cpp).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <string>
#include <utility>
#include <vector>

#include "ui/lang.h"
#include "ui/qt_main_window.h"

namespace kelvra::ui {
namespace {

// Runs the event loop until the window has drawn a frame, for up to ten
// seconds.
bool wait_for_a_frame(QQuickWindow& window) {
  bool drawn = false;
  const QMetaObject::Connection connection =
      QObject::connect(&window, &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
  window.requestUpdate();
  QElapsedTimer elapsed;
  elapsed.start();
  while (!drawn && !elapsed.hasExpired(10'000)) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QObject::disconnect(connection);
  return drawn;
}

void write(QtMainWindow& window, const char* name, const char* json) {
  ASSERT_TRUE(window.write_member_json(QString::fromLatin1(name), QByteArray(json)).ok()) << name;
}

TEST(MainViewOnDisplay, DrawsWithoutAQmlWarningThroughALanguageSwitchAndResizes) {
  auto created = QtMainWindow::create({QStringLiteral("zh-CN")});
  ASSERT_TRUE(created.ok());
  QtMainWindow& window = *created.value();
  write(window, "startup_complete", "true");
  write(window, "signed_in", "true");
  write(window, "account_name", "\"Test User\"");
  write(window, "managed_access", "true");
  write(window, "microphone_rows", R"(["关闭", "Built-in Audio Analog Stereo"])");
  write(window, "microphone_index", "1");
  write(window, "output_devices",
        R"(["系统默认", "Family 17h/19h HD Audio Controller Headphones + Line Out Analog Stereo"])");
  write(window, "output_index", "1");
  QQuickWindow& shown = window.quick_window();
  shown.show();
  ASSERT_TRUE(wait_for_a_frame(shown));

  const std::vector<std::pair<const char*, int>> steps{
      {"en", 1280}, {"en", 980}, {"en", 1100}, {"", 980}, {"", 1280}, {"en", 1600}};
  for (const auto& [language, width] : steps) {
    SCOPED_TRACE(std::string(language) + " at " + std::to_string(width));
    ASSERT_TRUE(Lang::instance().select(QString::fromLatin1(language)).ok());
    write(window, "ui_english", *language != '\0' ? "true" : "false");
    shown.resize(width, shown.height());
    window.settle();
    ASSERT_TRUE(wait_for_a_frame(shown));
    EXPECT_EQ(shown.width(), width);
  }
  shown.hide();
}

}  // namespace
}  // namespace kelvra::ui
