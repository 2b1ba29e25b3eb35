#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "api/desktop_id.h"
#include "app/devices/list_audio_devices.h"
#include "app/devices/virtual_driver_install.h"
#include "platform/linux/cable_autostart.h"
#include "app/controller/command_line.h"
#include "app/controller/program_instance.h"
#include "app/controller/run_kelvra.h"
#include "app/window_startup.h"
#include "audio-routing/audio_controller_registry.h"
#include "audio-routing/route_registry.h"
#include "audio/device_changes.h"
#include "base/environment.h"
#include "platform/linux/pulse_cable_driver.h"
#include "platform/linux/sound_client_icon.h"
#include "platform/linux/keyring_user_key_gate.h"
#include "platform/linux/user_key_secret_store.h"
#include "platform/linux/xdg_url_opener.h"
#include "platform/running_program.h"
#include "ui/quit_signals.h"
#include "ui/scene_graph_choice.h"

namespace {

void install_quit_signals_first(int, char**, char**) { kelvra::ui::install_quit_signal_handlers(); }

// The login entry runs the setup program that stands beside this one.
std::shared_ptr<const kelvra::platform::CableAutostart> cable_autostart(const kelvra::Environment& environment) {
  auto entry = kelvra::platform::cable_autostart_entry_path(environment);
  auto program = kelvra::platform::running_program_path();
  if (!entry || !program) return nullptr;
  return std::make_shared<const kelvra::platform::CableAutostart>(kelvra::platform::CableAutostart{
      .entry = std::move(*entry),
      .setup_program = kelvra::platform::helper_program_path(*program, kelvra::app::devices::setup_program_name)});
}

[[noreturn]] void end_now(int exit_code) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(exit_code);
}

}  // namespace

// Before the libraries' and this program's static initialisers, which take
// a noticeable time (the toolkit's, the sanitizers' tables): a SIGINT or
// SIGTERM during them already ends the program the clean way.
[[gnu::section(".preinit_array"), gnu::used]] static void (*quit_signals_first)(int, char**, char**) =
    install_quit_signals_first;

int main(int argc, char** argv) {
  using namespace kelvra;
  ui::answer_renderer_probe_if_asked(argc, argv);
  std::vector<std::string> arguments(argv, argv + argc);
  const Environment& environment = Environment::system();
  // Help, the version and a wrong option answer before anything opens; so
  // does a second start, which hands over to the running program.
  const app::controller::CommandLine command = app::controller::read_command_line(arguments);
  if (command.mode != app::controller::CommandMode::Run) {
    end_now(app::controller::answer_command_line(command, environment));
  }
  // Requested by SIGINT and SIGTERM from here on: every wait below takes it.
  std::stop_source quit = ui::quit_signal_source();
  app::controller::ProgramInstance instance;
  if (!app::devices::has_list_audio_devices_flag(arguments)) {
    instance = app::controller::claim_program_instance(environment, quit.get_token());
    if (instance.exit_code) end_now(*instance.exit_code);
  }
  // The mixer shows the program's icon beside its streams; no thread runs yet.
  platform::announce_sound_client_icon(api::desktop_id);
  platform::KeyringUserKeyGate user_key_gate(environment, platform::KeyringUserKeyGate::default_recheck,
                                             platform::KeyringUserKeyGate::default_stop_wait,
                                             platform::keyring_answer_wait(environment));
  const platform::UserKeySecretStore secrets(environment, &user_key_gate);
  audio_routing::set_process_audio_quit(quit.get_token());
  platform::PulseCableDriver cables(platform::PulseClient({}, std::chrono::seconds(5), quit.get_token()));
  app::controller::StartupParts parts{
      .toolkit = app::ui_window_toolkit(argc, argv, environment),
      .environment = environment,
      .secrets = secrets,
      .user_key_gate = &user_key_gate,
      .routing = {audio_routing::process_audio_controllers(), audio_routing::process_windows_routes(), cables},
      .watch_device_changes = [quit = quit.get_token()] { return audio::watch_pulse_device_changes(quit); },
      .url_opener = std::make_shared<platform::XdgUrlOpener>(),
      // Spelled out: from `{}` GCC 12 takes the host for maybe uninitialized
      // in the Release build.
      .voice_enrollment_route = providers::EnrollmentRoute{std::string(), nullptr},
      .own_pid = static_cast<std::int32_t>(getpid()),
      .list_audio_devices = [quit = quit.get_token()] { return app::devices::run_list_audio_devices(quit); },
      .cable_autostart = cable_autostart(environment),
      .instance = std::move(instance.guard),
      .quit = quit,
  };
  const int exit_code = app::controller::run_kelvra(std::move(arguments), parts);
  user_key_gate.stop();
  // Detached threads (the session loop, a start-up account refresh) may
  // still run and use what lives here and in static storage: the process
  // ends without unwinding under them.
  end_now(exit_code);
}
