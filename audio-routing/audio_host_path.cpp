/*
 * Finds the capture program for the running program by trying a configured path, then nearby
 * folders, then the installed helper folder.
 */
#include "audio-routing/audio_host_path.h"

#include <system_error>

#include "platform/running_program.h"

namespace kelvra::audio_routing {
namespace {

bool is_existing_file(const std::filesystem::path& path) {
  // With an error_code a missing or unreadable path gives false instead of an exception.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::filesystem::path audio_host_path(const Environment& environment,
                                      const std::optional<std::filesystem::path>& running_program) {
  // Returned without a look at the file system, so a bad setting is not replaced by a program
  // found below.
  if (auto configured = environment.get("KELVRA_AUDIO_HOST")) return *configured;
  if (!running_program || !running_program->has_parent_path()) return {};
  const std::filesystem::path folder = running_program->parent_path();
  const std::filesystem::path beside = folder / audio_host_program_name;
  if (is_existing_file(beside)) return beside;
  // For /build/deps/app this tries /build too; the last test rules out a folder that is its own
  // parent.
  if (folder.filename() == "deps" && folder.has_parent_path() && folder.parent_path() != folder) {
    const std::filesystem::path above = folder.parent_path() / audio_host_program_name;
    if (is_existing_file(above)) return above;
  }
  return platform::helper_program_path(*running_program, audio_host_program_name);
}

std::filesystem::path audio_host_path() {
  return audio_host_path(Environment::system(), platform::running_program_path());
}

}  // namespace kelvra::audio_routing
