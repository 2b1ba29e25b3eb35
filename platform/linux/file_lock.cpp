/*
 * Opens or creates the lock file, checks that it is a regular file of the effective user, then
 * repeats a non-blocking flock until it succeeds, fails for good or runs out of time.
 */
#include "platform/linux/file_lock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace kelvra::platform {

Result<std::unique_ptr<FileLock>> FileLock::take(const std::filesystem::path& path, std::chrono::milliseconds wait) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail(ErrorKind::Io, fmt::format("open {}: {}", path.string(), std::strerror(errno)));
  // The object owns the descriptor from here on, so each failure below closes it. The constructor
  // is private, which rules out make_unique.
  std::unique_ptr<FileLock> lock(new FileLock(fd));
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
    return fail(ErrorKind::Io, fmt::format("{} is not a file of this user", path.string()));
  }
  // flock has no deadline of its own: a bounded number of tries instead.
  constexpr auto retry = std::chrono::milliseconds(20);
  // The steady clock keeps a change of the system time from stretching or cutting the wait.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      return fail(ErrorKind::Io, fmt::format("lock {}: {}", path.string(), std::strerror(errno)));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return fail(ErrorKind::Refused, fmt::format("{} is held by another process", path.string()));
    }
    // A try cut short by a signal says nothing about the holder, so it is repeated without the
    // pause.
    if (errno != EINTR) std::this_thread::sleep_for(retry);
  }
}

}  // namespace kelvra::platform
