#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/environment.h"

namespace kelvra::audio_routing {

inline constexpr std::string_view audio_host_program_name = "kelvra-audio-host";

// Where the capture program is: KELVRA_AUDIO_HOST when it is set (even to
// an empty value); else the program beside `running_program`, or one folder
// up when the running program sits in a folder named "deps" and has no
// capture program beside it, else the one in the installed helper folder
// (platform::helper_program_path). When none exists the first candidate
// is returned anyway (starting it then fails); with no running program path
// the result is empty. Reads the file system; any thread.
std::filesystem::path audio_host_path(const Environment& environment,
                                      const std::optional<std::filesystem::path>& running_program);

// The same for this process.
std::filesystem::path audio_host_path();

}  // namespace kelvra::audio_routing
