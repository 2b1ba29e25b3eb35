// kelvra-screenshot [--dark] [--english] OUT.png: starts the window as
// kelvra does, offscreen and with the given scheme and language instead of
// the saved ones, and writes its first frame.
#include <string>
#include <string_view>

#include "app/window_startup.h"
#include "base/environment.h"
#include "base/log.h"
#include "ui/quit_signals.h"
#include "ui/ui_application.h"

int main(int argc, char** argv) {
  kelvra::ui::install_quit_signal_handlers();
  kelvra::app::Settings settings;
  settings.dark_mode = false;
  settings.ui_language = "zh";
  std::string output;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--dark") {
      settings.dark_mode = true;
    } else if (argument == "--english") {
      settings.ui_language = "en";
    } else if (output.empty() && !argument.starts_with("-")) {
      output = argument;
    } else {
      output.clear();
      break;
    }
  }
  if (output.empty()) {
    kelvra::log::failure("usage: kelvra-screenshot [--dark] [--english] OUT.png");
    return 2;
  }

  auto application = kelvra::ui::UiApplication::start(argc, argv, kelvra::Environment::system(),
                                                      kelvra::ui::UiApplication::Platform::Offscreen);
  if (!application) {
    kelvra::log::failure("kelvra-screenshot: {}", application.error().user_text);
    return 1;
  }
  auto window = kelvra::app::open_main_window(settings);
  if (kelvra::Status saved = window->save_first_frame(output); !saved) {
    kelvra::log::failure("kelvra-screenshot: {}", saved.error().user_text);
    return 1;
  }
  return 0;
}
