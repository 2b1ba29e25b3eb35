#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <utility>

#include "app/meeting/meeting_stop_handler.h"
#include "app/controller/startup_steps.h"
#include "app/meeting/window_session_reports.h"
#include "app/managed/account_session_access.h"
#include "app/managed/sign_in_actions.h"
#include "base/log.h"

namespace kelvra::app::controller {

void fatal(std::string_view message) {
  // Straight to the process's handles: nothing else runs any more.
  std::fflush(stdout);
  std::fprintf(stderr, "KELVRA_FATAL %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  _exit(1);
}

std::shared_ptr<session::SessionAccess> account_session_access(const MainProgram& program) {
  if (!program.account->service) return nullptr;
  return std::make_shared<managed::AccountSessionAccess>(*program.account->service);
}

void start_session(MainProgram& program) {
  const StartupParts& parts = program.parts;
  auto watch = make_watch(false);
  auto confirmation = make_channel<std::monostate>(1);
  const session::SessionCommands& commands = program.audio.session.commands;
  session::MeetingSessionInputs inputs{
      .access = account_session_access(program),
      .speak_monitor = program.audio.speak_monitor,
      .queues = commands.playback_queues,
      .generations = commands.generations,
      .shutdown = std::move(watch.receiver),
      .command_signal = commands.command_signal->subscribe(),
      .microphone = std::move(*program.microphone_capture),
      .commands = std::move(program.audio.session.receiver),
      .reports = std::make_shared<meeting::WindowSessionReports>(
          program.dispatcher, program.weak_window, program.meeting_start,
          meeting::meeting_stop_action(program.weak_window, program.stop_context), program.session_clock,
          program.record_selection),
      .listen_capture = program.listen_capture,
      .heard_audio = program.heard_audio,
      .meeting_languages = program.meeting_language_pair,
      .personal_access = program.personal_mode,
      .personal_keys = program.provider_keys,
      .settings = program.shared_settings,
      .history = program.history,
      .provider_factory = parts.provider_factory,
      .timings = parts.timings,
  };
  program.microphone_capture.reset();
  program.shutdown_watch.emplace(std::move(watch.sender));
  program.shutdown_confirmation.emplace(std::move(confirmation.receiver));
  try {
    parts.start_session_thread(std::move(inputs), std::move(confirmation.sender));
  } catch (const std::system_error& failure) {
    fatal(std::string("failed to spawn thread: ") + failure.what());
  }

  api::MainWindow& window = *program.window;
  program.meeting_start->show_status_note(window, "空闲");
  log::status("KELVRA_WINDOW title=Kelvra");
  log::status("KELVRA_ENGINE loop=running");
  std::fflush(stdout);
  // The session state, built before this step, has shown the account.
  managed::prepare_sign_in(program.account, window);
}

}  // namespace kelvra::app::controller
