// The window tests need one application object for the whole process, made
// before any test runs; offscreen unless the caller chose a platform, so
// listing the tests needs no display. A widgets application, as the program's
// (the file chooser is a widget), so Qt's test input takes the same path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
