#pragma once

#include <filesystem>
#include <optional>

namespace kelvra::platform {

// The absolute path of the running program's file, or nothing when the
// system cannot tell (on Linux: the /proc/self/exe link).
std::optional<std::filesystem::path> running_program_path();

}  // namespace kelvra::platform
