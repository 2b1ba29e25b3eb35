#include <chrono>
#include <string>
#include <vector>

#include "app/list_audio_devices.h"
#include "app/store/settings_store.h"
#include "app/window_startup.h"
#include "app/workers/ui_worker.h"
#include "base/environment.h"
#include "base/log.h"
#include "ui/quit_signals.h"
#include "ui/ui_application.h"

namespace {

constexpr std::chrono::seconds worker_exit_wait{5};

}  // namespace

int main(int argc, char** argv) {
  kelvra::ui::install_quit_signal_handlers();
  const std::vector<std::string> arguments(argv, argv + argc);
  if (kelvra::app::has_list_audio_devices_flag(arguments)) return kelvra::app::run_list_audio_devices();

  const kelvra::Environment& environment = kelvra::Environment::system();
  auto application = kelvra::ui::UiApplication::start(argc, argv, environment);
  if (!application) {
    kelvra::log::failure("kelvra: {}", application.error().user_text);
    return 1;
  }
  kelvra::app::SettingsStore settings_store(environment);
  const kelvra::app::Settings settings = settings_store.load_settings();
  auto window = kelvra::app::open_main_window(settings);
  const kelvra::Status ran = window->run();
  // Worker threads are detached and may still use what the program set up
  // (the environment, the window's state); a worker stuck in a request is
  // not waited for longer than this.
  if (!kelvra::app::wait_for_worker_jobs(worker_exit_wait)) {
    kelvra::log::failure("kelvra: a background task was still running at exit");
  }
  if (!ran) {
    kelvra::log::failure("kelvra: window: {} {}", ran.error().user_text, ran.error().detail);
    return 1;
  }
  return 0;
}
