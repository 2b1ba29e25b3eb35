// The window anchor: a minimal Qt Quick window that changes one line of
// text ten times a second, on the platform the environment names
// (QT_QPA_PLATFORM; offscreen draws with the software scene graph), the
// size of the program's window. What any Qt Quick window that shows a
// ticking figure costs, to hold the program's window against.
//
//   kelvra-anchor-quick-window    (SIGTERM ends it)
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
  signal(SIGTERM, [](int) { _exit(0); });
  QQmlApplicationEngine engine;
  engine.loadData(R"(
import QtQuick
import QtQuick.Window
Window {
    width: 1280
    height: 860
    visible: true
    color: "#ffffff"
    property int ticks: 0
    Timer { interval: 100; repeat: true; running: true; onTriggered: ticks += 1 }
    Text { x: 40; y: 40; font.pixelSize: 12; text: "Translation audio queued: " + (ticks / 100).toFixed(2) + " s" }
}
)");
  if (engine.rootObjects().isEmpty()) return 1;
  std::printf("KELVRA_ANCHOR ready pid=%d\n", getpid());
  std::fflush(stdout);
  return QGuiApplication::exec();
}
