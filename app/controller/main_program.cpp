#include "app/controller/main_program.h"

namespace kelvra::app {

MainProgram::MainProgram(StartupParts& parts, ProcessStart process, AudioObjects audio)
    : parts(parts),
      process(std::move(process)),
      shared_settings(std::make_shared<SharedSettings>()),
      audio(std::move(audio)) {}

}  // namespace kelvra::app
