#include "ui/ui_application.h"

#include <QApplication>

#include "ui/quit_signals.h"
#include "ui/scene_graph_choice.h"

namespace kelvra::ui {
namespace {

class QtUiApplication final : public UiApplication {
 public:
  QtUiApplication(int& argc, char** argv) : application_(argc, argv) {
    choose_scene_graph_backend();
    watch_quit_signals();
  }

 private:
  // A widget application: the file dialog is a widget.
  QApplication application_;
};

}  // namespace

Result<std::unique_ptr<UiApplication>> UiApplication::start(int& argc, char** argv, const Environment& environment,
                                                            Platform platform) {
  if (platform == Platform::Offscreen) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  } else if (!environment.contains("DISPLAY") && !environment.contains("WAYLAND_DISPLAY") &&
             !environment.contains("QT_QPA_PLATFORM")) {
    return fail(ErrorKind::InvalidInput, no_display_message);
  }
  std::unique_ptr<UiApplication> application = std::make_unique<QtUiApplication>(argc, argv);
  return application;
}

}  // namespace kelvra::ui
