#include "app/controller/main_program.h"

namespace kelvra::app::controller {

MainProgram::MainProgram(StartupParts& parts, ProcessStart process, AudioObjects audio)
    : parts(parts),
      process(std::move(process)),
      shared_settings(std::make_shared<store::SharedSettings>()),
      audio(std::move(audio)),
      sound_server(std::make_shared<SoundServerControl>(parts.quit.get_token())) {}

MainProgram::~MainProgram() {
  // A thread joined below may wait at the gate for an open prompt.
  if (parts.user_key_gate != nullptr) parts.user_key_gate->stop();
  timers.clear();
  if (catalog_answers) catalog_answers->close();
  if (!window) return;
#define KELVRA_WINDOW_CALLBACK(name, result, parameters, arguments) window->on_##name(nullptr);
#include "api/window_members.def"
}

}  // namespace kelvra::app::controller
