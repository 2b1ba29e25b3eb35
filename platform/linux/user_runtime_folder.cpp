/*
 * Checks the runtime folder's type, owner and mode from a single lstat() result and returns its
 * path only when all three fit; nothing is created or repaired.
 */
#include "platform/linux/user_runtime_folder.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvra::platform {

Result<std::filesystem::path> user_runtime_folder(const Environment& environment) {
  auto folder = xdg_base_directory(environment, "XDG_RUNTIME_DIR");
  if (!folder) return fail(ErrorKind::InvalidInput, "XDG_RUNTIME_DIR is unset or not an absolute path");
  struct stat status {};
  // lstat() describes a link itself, so a link to a fitting folder fails the S_ISDIR test below.
  if (::lstat(folder->c_str(), &status) != 0) {
    return fail(ErrorKind::Io, fmt::format("XDG_RUNTIME_DIR {}: {}", folder->string(), std::strerror(errno)));
  }
  if (!S_ISDIR(status.st_mode)) {
    return fail(ErrorKind::Refused, fmt::format("XDG_RUNTIME_DIR {} is not a folder", folder->string()));
  }
  if (status.st_uid != ::geteuid()) {
    return fail(ErrorKind::Refused, fmt::format("XDG_RUNTIME_DIR {} belongs to another user", folder->string()));
  }
  // The mask includes the setuid, setgid and sticky bits: 01700 is refused just like 0755.
  if ((status.st_mode & 07777) != 0700) {
    return fail(ErrorKind::Refused, fmt::format("XDG_RUNTIME_DIR {} has mode {:o}, not 700", folder->string(),
                                                status.st_mode & 07777));
  }
  return *folder;
}

}  // namespace kelvra::platform
