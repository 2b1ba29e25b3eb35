/*
 * Brings up the program's window in one fixed sequence. The toolkit creates the host, and its
 * window, dispatcher and weak window go into the program first, because the steps after them read
 * those fields. The first group of window values is written before the session history is loaded,
 * the second after it. History is optional: when the archive can't be loaded, the records page
 * shows a message and still gets its handlers, whereas a window that can't be created ends the
 * program.
 */
#include <utility>

#include "api/main_window_texts.h"
#include "api/runtime_text.h"
#include "app/devices/device_labels.h"
#include "app/controller/initial_window_state.h"
#include "app/controller/startup_steps.h"
#include "app/controller/startup_wiring.h"
#include "platform/linux/data_folder.h"
#include "base/log.h"
#include "base/unicode.h"
#include "platform/system_ui_font.h"

namespace kelvra::app::controller {
namespace {

std::string settings_path_text(const Environment& environment) {
  // When no path is found the window gets an empty text, not an error.
  auto path = platform::settings_file_path(environment);
  return path ? utf8_lossy(path->string()) : std::string();
}

void load_history(MainProgram& program) {
  const StartupParts& parts = program.parts;
  auto folder = platform::sessions_dir(parts.environment);
  // A missing folder and a failed load end in the same failed result, so the one branch below
  // reports both.
  auto archive = folder ? history::SessionArchive::load(*folder, parts.clock) : Result<history::SessionArchive>(fail(folder.error()));
  program.records_message = std::make_shared<history::RecordsMessage>(program.window_host->timers());
  if (!archive) {
    log::failure("KELVRA_ARCHIVE unavailable: {}", archive.error().user_text);
    program.records_message->show(*program.window,
                                  std::string(history_unavailable_prefix) + archive.error().user_text);
  } else {
    program.history = std::make_shared<history::SharedSessionHistory>(std::move(*archive));
  }
  if (auto downloads = platform::downloads_dir(parts.environment)) program.downloads = std::move(*downloads);
  if (program.history) {
    history::refresh_records_lists(*program.window, *program.history->lock_session_history(), *program.record_selection);
  }
  // Must follow the lines above: the handlers copy history, message and downloads folder once, and
  // a value set later would not reach them.
  install_records_page_handlers(program);
}

}  // namespace

void open_program_window(MainProgram& program) {
  const StartupParts& parts = program.parts;
  auto created = parts.toolkit.create_window();
  // fatal does not return, so from here on created holds a window host.
  if (!created) fatal(window_failure_line(created.error()));
  program.window_host = std::move(created.value());
  program.window = program.window_host->window();
  program.dispatcher = program.window_host->dispatcher();
  program.weak_window = api::MainWindowWeak(program.window);
  api::enable_runtime_text(*program.window);
  program.toast = std::make_shared<window::Toast>(program.window_host->timers(), program.weak_window);

  start_session_clock_timer(program);
  audio_routing::AudioControllerRegistry& controllers = parts.routing.controllers;
  const WindowGroupOne group{
      .ui_font = platform::system_ui_font_name(),
      .settings_file_path = settings_path_text(parts.environment),
      .virtual_mic_ready = program.audio.virtual_mic_ready,
      .select_translation_language = parts.toolkit.select_translation_language,
      .show_meeting_device_labels =
          [&controllers](api::MainWindow& window, const audio_routing::WindowsAudioRoutes& routes, bool meeting_bus,
                         bool english) {
            devices::apply_meeting_device_labels(window, controllers, routes, meeting_bus, english);
          },
  };
  write_window_group_one(*program.window, program.process.settings, group);
  install_desktop_handlers(program);

  load_history(program);
  write_window_group_two(*program.window, program.process.settings, api::MainWindowTexts{},
                         program.audio.output_status.device_label, *program.shown_workspace);
}

}  // namespace kelvra::app::controller
