#include "app/controller/run_kelvra.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "app/devices/device_catalog.h"
#include "app/devices/list_audio_devices.h"
#include "app/controller/main_shutdown.h"
#include "app/controller/program_instance.h"
#include "app/controller/startup_steps.h"
#include "base/wait_budget.h"
#include "net/tls.h"

namespace kelvra::app::controller {

std::unique_ptr<MainProgram> start_main_program(std::vector<std::string> arguments, StartupParts& parts) {
  const std::stop_token quit = parts.quit.get_token();
  // One share for every read of the sound server below, so a server that
  // does not answer holds the window back that long at most; the device
  // catalog brings what they missed once it answers.
  const ScopedWaitBudget server_reads(parts.timings->startup_server_wait, quit);
  if (parts.watch_device_changes) parts.routing.device_changes = parts.watch_device_changes();
  ProcessStart process = read_process_start(std::move(arguments), parts);
  // The window says the server does not answer, which covers the cables.
  if (server_reads.exhausted()) process.cable_failure.reset();
  if (quit.stop_requested()) return nullptr;
  AudioObjects audio = start_audio_objects(process.settings, parts.routing);
  if (quit.stop_requested()) return nullptr;
  auto program = std::make_unique<MainProgram>(parts, std::move(process), std::move(audio));
  open_program_window(*program);
  if (quit.stop_requested()) return nullptr;
  select_devices(*program);
  if (quit.stop_requested()) return nullptr;
  build_session_state(*program);
  if (quit.stop_requested()) return nullptr;
  // In place of the notices of what those reads missed.
  if (server_reads.exhausted()) devices::show_sound_server_not_responding(*program->window, *program->device_selection);
  start_session(*program);
  return program;
}

void shut_down_main_program(MainProgram& program) {
  shut_down_session({
      .stop_context = program.stop_context,
      .window = program.weak_window,
      .shutdown_watch = std::move(program.shutdown_watch),
      .confirmation = std::move(program.shutdown_confirmation),
      .confirm_wait = program.parts.timings->shutdown_confirm_wait,
      .finish_venue_history = program.finish_venue_history,
      .history = program.history,
  });
}

int run_kelvra(std::vector<std::string> arguments, StartupParts& parts) {
  net::ensure_tls_crypto_provider();
  if (devices::has_list_audio_devices_flag(arguments)) return parts.list_audio_devices();
  std::unique_ptr<MainProgram> program = start_main_program(std::move(arguments), parts);
  // A quit during the start: nothing was shown or changed yet.
  if (!program) return 0;
  if (parts.instance) serve_show_requests(*parts.instance, *program->window_host, parts.quit.get_token());
  program->window_host->on_display_lost([&program = *program, &parts] {
    parts.quit.request_stop();
    if (parts.instance) parts.instance->stop_serving();
    shut_down_main_program(program);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
  });
  // A quit that came before the loop runs finds nothing to end there.
  Status ran = parts.quit.stop_requested() ? Status{} : program->window_host->run();
  parts.quit.request_stop();
  if (parts.instance) parts.instance->stop_serving();
  if (!ran) fatal(window_failure_line(ran.error()));
  program->window_host->own_shutdown_begins();
  shut_down_main_program(*program);
  program->window_host->own_shutdown_saved();
  program.reset();
  return 0;
}

}  // namespace kelvra::app::controller
