#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kelvra::platform {

// The absolute path of the running program's file, or nothing when the
// system cannot tell (on Linux: the /proc/self/exe link).
std::optional<std::filesystem::path> running_program_path();

// Where the helper program `name` (the capture program, the driver setup)
// is for the program `running_program`: beside it, as in a build folder;
// else in the installed helper folder (`<prefix>/libexec/kelvra/` for
// `<prefix>/bin/kelvra`). The first of the two that is a file; the one
// beside it when neither is. Reads the file system; any thread.
std::filesystem::path helper_program_path(const std::filesystem::path& running_program, std::string_view name);

}  // namespace kelvra::platform
