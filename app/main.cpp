#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/desktop_id.h"
#include "app/devices/list_audio_devices.h"
#include "app/controller/run_kelvra.h"
#include "app/window_startup.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/route_registry.h"
#include "audio/device_changes.h"
#include "base/environment.h"
#include "platform/linux/pulse_cable_driver.h"
#include "platform/linux/sound_client_icon.h"
#include "platform/linux/user_key_secret_store.h"
#include "platform/linux/xdg_url_opener.h"
#include "ui/quit_signals.h"
#include "ui/scene_graph_choice.h"

namespace {

void install_quit_signals_first(int, char**, char**) { kelvra::ui::install_quit_signal_handlers(); }

}  // namespace

// Before the libraries' and this program's static initialisers, which take
// a noticeable time (the toolkit's, the sanitizers' tables): a SIGINT or
// SIGTERM during them already ends the program the clean way.
[[gnu::section(".preinit_array"), gnu::used]] static void (*quit_signals_first)(int, char**, char**) =
    install_quit_signals_first;

int main(int argc, char** argv) {
  using namespace kelvra;
  ui::answer_renderer_probe_if_asked(argc, argv);
  // The mixer shows the program's icon beside its streams; no thread runs yet.
  platform::announce_sound_client_icon(api::desktop_id);
  std::vector<std::string> arguments(argv, argv + argc);
  const Environment& environment = Environment::system();
  const platform::UserKeySecretStore secrets(environment);
  platform::PulseCableDriver cables;
  app::controller::StartupParts parts{
      .toolkit = app::ui_window_toolkit(argc, argv, environment),
      .environment = environment,
      .secrets = secrets,
      .routing = {audio_routing::process_audio_controllers(), audio_routing::process_windows_routes(), cables,
                  audio::watch_pulse_device_changes()},
      .url_opener = std::make_shared<platform::XdgUrlOpener>(),
      .voice_enrollment_route = {},
      .own_pid = static_cast<std::int32_t>(getpid()),
      .list_audio_devices = [] { return app::devices::run_list_audio_devices(); },
  };
  const int exit_code = app::controller::run_kelvra(std::move(arguments), parts);
  // Detached threads (the session loop, a start-up account refresh) may
  // still run and use what lives here and in static storage: the process
  // ends without unwinding under them.
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(exit_code);
}
