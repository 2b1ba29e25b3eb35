/*
 * Reads whole files and replaces them through a temporary file, using POSIX calls directly. Both
 * readers open the path first and check the open descriptor, then share one read loop; the private
 * reader adds checks on links, owner and mode. A replacement runs in a fixed order: write and
 * flush the temporary file, rename it over the target, flush the folder. The folder functions
 * create and narrow the folders these files live in.
 */
#include "base/atomic_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/file_descriptor.h"

namespace kelvra {
namespace {

namespace fs = std::filesystem;

// The bits 0077. A mode of 0640 leaves 0040 under this mask and counts as open to others; 0600
// leaves 0.
constexpr mode_t group_and_other_bits = S_IRWXG | S_IRWXO;

// The reads shared by the plain and the private file reader, on a file
// already opened and checked to be regular.
Result<std::optional<std::string>> read_opened_file(const FileDescriptor& fd, const struct stat& info,
                                                    const fs::path& path, std::size_t max_bytes) {
  // Refuses an oversized file before reading any of it, and keeps the reserve below within
  // max_bytes. A file of exactly max_bytes passes.
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) {
    return fail(make_error(ErrorKind::Io,
                           fmt::format("{} is larger than {} bytes", path.string(), max_bytes)));
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    // A signal interrupted the read before any data came; this is no failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(file_error("cannot read", path, errno));
    // The end is where read() returns 0, not where st_size said, since the size may have changed
    // since fstat.
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (text.size() > max_bytes) {
      return fail(make_error(ErrorKind::Io,
                             fmt::format("{} is larger than {} bytes", path.string(), max_bytes)));
    }
  }
  // An empty file gives an empty string, which callers can tell from the empty optional of a
  // missing file.
  return std::optional<std::string>(std::move(text));
}

}  // namespace

// The error number comes in by value, so building the message cannot change it by way of errno.
Error file_error(std::string_view action, const fs::path& path, int error_number) {
  return make_error(ErrorKind::Io, fmt::format("{} {}: {}", action, path.string(), std::strerror(error_number)));
}

Status sync_folder(const fs::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return fail(file_error("cannot open", folder, errno));
  if (::fsync(fd.get()) != 0) return fail(file_error("cannot flush", folder, errno));
  return {};
}

Result<std::optional<std::string>> read_regular_file(const fs::path& path, std::size_t max_bytes) {
  // O_NONBLOCK: opening a named pipe must not wait for a writer.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    // A missing parent folder gives ENOENT too and also counts as no file.
    if (errno == ENOENT) return std::optional<std::string>{};
    return fail(file_error("cannot open", path, errno));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(file_error("cannot inspect", path, errno));
  // A folder can be opened read-only without an error, so it has to be turned away here.
  if (!S_ISREG(info.st_mode)) {
    return fail(make_error(ErrorKind::Io, fmt::format("{} is not a regular file", path.string())));
  }
  return read_opened_file(fd, info, path, max_bytes);
}

Result<std::optional<std::string>> read_private_file(const fs::path& path, std::size_t max_bytes) {
  // O_NOFOLLOW concerns the last part of the path; links among the parent folders are still
  // followed.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
  if (!fd.valid()) {
    if (errno == ENOENT) return std::optional<std::string>{};
    if (errno == ELOOP) {
      return fail(make_error(ErrorKind::Io, fmt::format("{} is a symbolic link, not the file itself", path.string())));
    }
    return fail(file_error("cannot open", path, errno));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(file_error("cannot inspect", path, errno));
  if (!S_ISREG(info.st_mode)) {
    return fail(make_error(ErrorKind::Io, fmt::format("{} is not a regular file", path.string())));
  }
  if (info.st_uid != ::geteuid()) {
    return fail(make_error(ErrorKind::Io, fmt::format("{} belongs to another user", path.string())));
  }
  if ((info.st_mode & group_and_other_bits) != 0) {
    // The mask drops the file type bits, so 0100640 is shown as 640.
    return fail(make_error(ErrorKind::Io, fmt::format("{} is open to other users (mode {:o})", path.string(),
                                                      info.st_mode & 07777)));
  }
  return read_opened_file(fd, info, path, max_bytes);
}

Status write_temporary_file(const fs::path& temporary, std::string_view bytes, TemporaryCreation creation) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW |
                    (creation == TemporaryCreation::Exclusive ? O_EXCL : O_TRUNC);
  FileDescriptor fd(::open(temporary.c_str(), flags, 0600));
  if (!fd.valid()) return fail(file_error("cannot create", temporary, errno));
  std::size_t written = 0;
  // write() may take fewer bytes than offered. If 4096 of 10000 go out, the next round starts at
  // offset 4096 with 5904 left. Empty input skips the loop and leaves an empty file.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(file_error("cannot write", temporary, errno));
    written += static_cast<std::size_t>(n);
  }
  // Must come before the rename: otherwise a power cut could leave the target's name on contents
  // that never reached the disk.
  if (::fsync(fd.get()) != 0) return fail(file_error("cannot flush", temporary, errno));
  // Closed by hand because some file systems report a write error only here, and a destructor
  // could not pass it on.
  if (fd.close() != 0) return fail(file_error("cannot close", temporary, errno));
  return {};
}

// An error does not always mean the old file is still there: when the folder flush fails, the
// rename has already happened.
Status commit_temporary_file(const fs::path& temporary, const fs::path& target) {
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(file_error("cannot replace", target, errno));
  // The rename lives in the folder's own data: without this flush a power cut
  // can bring the old file back after a save that reported success.
  return sync_folder(target.has_parent_path() ? target.parent_path() : fs::path("."));
}

Status replace_file(const fs::path& target, const fs::path& temporary, std::string_view bytes,
                    TemporaryCreation creation) {
  // A failed write returns before the rename, so the target keeps its old contents.
  if (auto status = write_temporary_file(temporary, bytes, creation); !status) return status;
  return commit_temporary_file(temporary, target);
}

Status create_private_folder(const fs::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return check_private_folder(folder);
  fs::path partial;
  // Works down from the top: for /a/b it tries /, /a and /a/b. EEXIST is passed over, which covers
  // existing parents and a folder another process made in the meantime.
  for (const fs::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0) {
      // mkdir's mode passes through the umask; the folder must not end up
      // wider than 0700 either way.
      if (::chmod(partial.c_str(), 0700) != 0) return fail(file_error("cannot restrict", partial, errno));
    } else if (errno != EEXIST) {
      return fail(file_error("cannot create", partial, errno));
    }
  }
  if (::stat(folder.c_str(), &info) != 0) return fail(file_error("cannot create", folder, errno));
  // EEXIST can also come from a plain file of that name. stat() succeeded and set no errno, so
  // ENOTDIR is given explicitly.
  if (!S_ISDIR(info.st_mode)) return fail(file_error("cannot create", folder, ENOTDIR));
  return check_private_folder(folder);
}

Status check_private_folder(const fs::path& folder) {
  // Opened, then checked and narrowed through the descriptor: what is
  // checked is what gets changed.
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT) return {};
    return fail(file_error("cannot open", folder, errno));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return fail(file_error("cannot inspect", folder, errno));
  // The owner is checked before the mode is touched, so another user's folder is refused
  // unchanged.
  if (info.st_uid != ::geteuid()) {
    return fail(make_error(ErrorKind::Io, fmt::format("{} belongs to another user", folder.string())));
  }
  // A folder at 0755 has 0055 under the mask and is set to 0700; one without such bits is not
  // changed.
  if ((info.st_mode & group_and_other_bits) != 0 && ::fchmod(fd.get(), 0700) != 0) {
    return fail(file_error("cannot restrict", folder, errno));
  }
  return {};
}

}  // namespace kelvra
