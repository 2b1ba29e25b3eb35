// The window anchors: a Qt Quick window the size of the program's, on the
// platform the environment names (QT_QPA_PLATFORM) and the scene graph the
// program itself picks there (ui/scene_graph_choice.h: software offscreen
// and where OpenGL renders on the CPU, as under Xvfb), drawing changes in
// the event loop's next turn as the program does. What any Qt Quick window
// costs, to hold the program's window against:
//
//   kelvra-anchor-quick-window         one line of text changing ten times a second
//   kelvra-anchor-quick-window --page  a page like the meeting's, about 80 items: a
//                                      side bar, a header, two cards, a 23 x 14 meter
//                                      and a status figure stepping together ten times
//                                      a second, the frames the program draws
//
// SIGTERM ends it.
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <cstdio>
#include <string_view>

#include "ui/scene_graph_choice.h"
#include "ui/wayland_globals.h"

namespace {

constexpr const char* one_text = R"(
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
)";

constexpr const char* meeting_like_page = R"(
import QtQuick
import QtQuick.Window
Window {
    width: 1280
    height: 860
    visible: true
    color: "#f5f6f8"
    property int ticks: 0
    property int meter_step: 0
    // One step for the meter and the figure, at the program's own pace of
    // about ten frames a second: two timers out of phase drew three times as many.
    Timer { interval: 100; repeat: true; running: true; onTriggered: { ticks += 1; meter_step += 1 } }

    Rectangle {
        id: side_bar
        width: 220; height: parent.height; color: "#1f2430"
        Column {
            x: 16; y: 24; spacing: 8
            Repeater {
                model: ["Meeting", "Venue", "Voices", "History", "Account", "Settings"]
                Rectangle {
                    width: 188; height: 36; radius: 6
                    color: index === 0 ? "#3a4252" : "transparent"
                    Text { x: 12; anchors.verticalCenter: parent.verticalCenter; color: "#ffffff"; text: modelData }
                }
            }
        }
    }
    Rectangle {
        id: header
        x: side_bar.width; width: parent.width - side_bar.width; height: 64; color: "#ffffff"
        Text { x: 24; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 20; text: "Meeting" }
        Row {
            anchors.right: parent.right; anchors.rightMargin: 24; anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Repeater {
                model: ["Choose audio", "Stop"]
                Rectangle {
                    width: 120; height: 32; radius: 6; color: "#2f6fed"
                    Text { anchors.centerIn: parent; color: "#ffffff"; text: modelData }
                }
            }
        }
    }
    Row {
        x: side_bar.width + 24; y: header.height + 24; spacing: 24
        Repeater {
            model: ["You speak", "You hear"]
            Rectangle {
                width: 480; height: 300; radius: 10; color: "#ffffff"; border.color: "#dde1e7"
                Column {
                    x: 20; y: 20; spacing: 12
                    Text { font.pixelSize: 16; text: modelData }
                    Repeater {
                        model: ["Input", "Output", "Languages", "Voice", "Provider"]
                        Row {
                            spacing: 12
                            Text { width: 120; color: "#6b7280"; text: modelData }
                            Text { text: "Default" }
                        }
                    }
                }
            }
        }
    }
    Item {
        id: meter
        x: side_bar.width + 48; y: header.height + 360; width: 23; height: 14
        readonly property var weights: [6, 10, 8, 10, 6]
        // The bars stand on the bottom edge by their own x and y, as the
        // program's meter places them: bars anchored to the bottom of a Row
        // moved it again after its layout, and each step drew a second,
        // empty frame.
        Repeater {
            model: 5
            Rectangle {
                x: index * 5
                y: meter.height - height
                width: 3
                height: 4 + meter.weights[index] * ((meter_step * (index + 3)) % 7) / 7
                radius: 2
                color: "#22a559"
            }
        }
    }
    Text {
        x: side_bar.width + 84; y: header.height + 358; font.pixelSize: 12
        text: "Translation audio queued: " + (ticks / 100).toFixed(2) + " s"
    }
}
)";

}  // namespace

int main(int argc, char** argv) {
  kelvra::ui::answer_renderer_probe_if_asked(argc, argv);
  const bool page = argc > 1 && std::string_view(argv[1]) == "--page";
  kelvra::ui::draw_changes_in_the_next_turn();
  // The renderer is asked by a child, as the program asks it.
  const auto wayland = kelvra::ui::wayland_compositor_globals();
  const auto on_the_cpu = kelvra::ui::ask_whether_opengl_renders_on_the_cpu(wayland && wayland->decorates_windows);
  QGuiApplication application(argc, argv);
  kelvra::ui::choose_scene_graph_backend(on_the_cpu);
  signal(SIGTERM, [](int) { _exit(0); });
  QQmlApplicationEngine engine;
  engine.loadData(page ? meeting_like_page : one_text);
  if (engine.rootObjects().isEmpty()) return 1;
  std::printf("KELVRA_ANCHOR ready pid=%d\n", getpid());
  std::fflush(stdout);
  return QGuiApplication::exec();
}
