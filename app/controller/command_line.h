#pragma once

#include <span>
#include <string>

#include "base/environment.h"

namespace kelvra::app::controller {

enum class CommandMode {
  Run,      // the window (also with --list-audio-devices or --hifi-setup)
  Help,     // -h, --help
  Version,  // --version
  Unknown,  // an argument nobody reads
};

struct CommandLine {
  CommandMode mode = CommandMode::Run;
  std::string unknown;  // Unknown: the first such argument
};

// What the arguments (the program's own path first) ask for. The options
// of the UI toolkit (-platform NAME, -display NAME, -reverse, ...) are
// left to it and count as known; the first of help and version wins over
// anything after it.
CommandLine read_command_line(std::span<const std::string> arguments);

// The usage: the options, the environment variables the program reads and
// where its files live; Chinese when the locale (LC_ALL, LC_MESSAGES, LANG)
// is a Chinese one, else English.
std::string usage_text(const Environment& environment);

// "kelvra <version>", the version of the AppStream metainfo.
std::string version_text();

// Prints the usage or the version on standard output, or for an unknown
// argument a line naming it and the usage on standard error, and returns
// the exit code: 0, or 2 for an unknown argument. Nothing else is started.
// Nothing for CommandMode::Run.
int answer_command_line(const CommandLine& line, const Environment& environment);

}  // namespace kelvra::app::controller
