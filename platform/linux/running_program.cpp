/*
 * Finds the program's own executable through its /proc link, and helper programs by name relative
 * to a program's folder: beside it first, then in the installed layout.
 */
#include "platform/running_program.h"

#include <system_error>

namespace kelvra::platform {

std::optional<std::filesystem::path> running_program_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || path.empty()) return std::nullopt;
  return path;
}

std::filesystem::path helper_program_path(const std::filesystem::path& running_program, std::string_view name) {
  const std::filesystem::path folder = running_program.parent_path();
  const std::filesystem::path beside = folder / name;
  std::error_code error;
  if (std::filesystem::is_regular_file(beside, error)) return beside;
  // The installed layout, relative to the program's folder
  // (platform/CMakeLists.txt derives it from the install folders).
  const std::filesystem::path installed = (folder / KELVRA_INSTALLED_HELPER_FOLDER / name).lexically_normal();
  if (std::filesystem::is_regular_file(installed, error)) return installed;
  // Neither place had a regular file, so the caller gets a path that need not exist and must
  // expect starting it to fail.
  return beside;
}

}  // namespace kelvra::platform
