#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "base/file_descriptor.h"
#include "base/result.h"

namespace kelvra::platform {

// An exclusive lock on a file (flock), shared by every process of the user
// that opens the same path, and dropped by the kernel when the holder ends,
// however it ends. Each FileLock is its own open of the file, so two in one
// process exclude each other as two processes do. The descriptor is not
// inherited by child programs, which would otherwise keep the lock.
class FileLock {
 public:
  // Takes the lock on `path`, creating the file (0600) when missing. With
  // a zero `wait` it tries once; otherwise it tries again until `wait` is
  // over. Fails with Refused when another holds the lock throughout, Io when
  // the file cannot be opened (a link is never followed) or is someone
  // else's. Blocks at most `wait`; any thread.
  static Result<std::unique_ptr<FileLock>> take(const std::filesystem::path& path, std::chrono::milliseconds wait);

  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(int fd) : file_(fd) {}

  FileDescriptor file_;  // closing it releases the lock
};

}  // namespace kelvra::platform
