/*
 * Loads the settings file into a record and saves a record back through a temporary file. Both
 * directions find the path through settings_file_path and use read_file and read_settings_document
 * to judge what is on disk, so a file that loading replaced with defaults is also one that saving
 * moves aside. A save finishes and flushes the new text first, then deals with the old file, then
 * renames. The functions share no state in memory.
 */
#include "app/settings_store.h"

#include <fcntl.h>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/data_folder.h"
#include "app/settings_document.h"
#include "base/log.h"

namespace kelvra::app {
namespace {

namespace fs = std::filesystem;

// The error number is a parameter because errno may change between the failed call and the
// building of the message, for example in close.
Error io_error(std::string_view action, const fs::path& path, int error_number) {
  return make_error(ErrorKind::Io, fmt::format("{} {}: {}", action, path.string(), std::strerror(error_number)));
}

// The file's bytes; nothing when it does not exist; an error when it exists
// but cannot be read.
Result<std::optional<std::string>> read_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is a normal result with an empty optional; other open failures, such as a
    // denied permission, are errors.
    if (errno == ENOENT) return std::optional<std::string>{};
    return fail(io_error("cannot open", path, errno));
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal can interrupt the call before any byte arrives; that is no failure, so the read is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error_number = errno;
      ::close(fd);
      return fail(io_error("cannot read", path, error_number));
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return std::optional<std::string>(std::move(text));
}

Status write_and_flush(const fs::path& path, std::string_view text) {
  // O_TRUNC empties a leftover file of the same name, so no old tail can follow a shorter text.
  // Mode 0600 applies only when the file is created, and the rename carries it over to the
  // settings file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(io_error("cannot create", path, errno));
  std::size_t written = 0;
  // One write may take only part of the text: if 4096 of 10000 bytes go out, the next round offers
  // the remaining 5904.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error_number = errno;
      ::close(fd);
      return fail(io_error("cannot write", path, error_number));
    }
    written += static_cast<std::size_t>(n);
  }
  // The flush must come before the caller's rename; otherwise a crash could leave the new name
  // pointing at data that never reached the disk.
  if (::fsync(fd) != 0) {
    const int error_number = errno;
    ::close(fd);
    return fail(io_error("cannot flush", path, error_number));
  }
  if (::close(fd) != 0) return fail(io_error("cannot close", path, errno));
  return {};
}

Status create_data_folder(const fs::path& folder) {
  std::error_code error;
  // A folder that already exists keeps its permissions. An error in this test counts as "not
  // there" and shows up in the creation below.
  const bool existed = fs::is_directory(folder, error);
  if (existed) return {};
  fs::create_directories(folder, error);
  if (error) return fail(make_error(ErrorKind::Io, fmt::format("cannot create {}: {}", folder.string(), error.message())));
  // New folders get their mode from the process umask, so it is replaced explicitly. Only the last
  // folder is restricted, not parents created along with it.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  if (error) return fail(make_error(ErrorKind::Io, fmt::format("cannot restrict {}: {}", folder.string(), error.message())));
  return {};
}

// A settings file we cannot read still holds what the user had (saved
// clones, receipts of paid creations); move it aside rather than overwrite it.
Status keep_unreadable_settings(const fs::path& path, const Clock& clock) {
  auto existing = read_file(path);
  // Two cases need no move: no file, or a file that reads well. A failed read and a failed parse
  // both pass these tests and go on to the rename.
  if (existing && !existing->has_value()) return {};
  if (existing && read_settings_document(**existing)) return {};

  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(clock.system_now());
  // Whole seconds give the date part and the rest gives three digits: 5007 ms splits into 5 s and
  // "007".
  const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
  const std::string stamp =
      fmt::format("{:%Y%m%dT%H%M%S}.{:03}Z", fmt::gmtime(std::chrono::system_clock::to_time_t(seconds)),
                  (now - seconds).count());
  fs::path kept = path;
  kept += ".bad-" + stamp;
  // rename would silently replace an earlier kept file, so a taken name gets "-1", then "-2",
  // until one is free.
  for (int n = 1; fs::exists(kept); ++n) {
    kept = path;
    kept += fmt::format(".bad-{}-{}", stamp, n);
  }
  if (::rename(path.c_str(), kept.c_str()) != 0) return fail(io_error("cannot keep unreadable", path, errno));
  log::failure("KELVRA_SETTINGS kept unreadable settings file as {}", kept.string());
  return {};
}

}  // namespace

Settings load_settings(const Environment& environment) {
  auto path = settings_file_path(environment);
  if (!path) {
    log::failure(path.error().user_text);
    std::exit(EXIT_FAILURE);
  }
  auto text = read_file(*path);
  if (!text || !text->has_value()) return Settings{};
  auto settings = read_settings_document(**text);
  if (!settings) return Settings{};
  // A request from an earlier run can no longer report to this process. The change is made in
  // memory and reaches the file only with the next save.
  for (CreationReceipt& receipt : settings->voice_creations) {
    if (std::holds_alternative<CreationOutcome::Pending>(receipt.outcome.value)) {
      receipt.outcome.value = CreationOutcome::Unknown{};
    }
  }
  return std::move(*settings);
}

Status save_settings(const Settings& settings, const Environment& environment, const Clock& clock) {
  auto path = settings_file_path(environment);
  if (!path) return fail(std::move(path.error()));
  KELVRA_CHECK(path->has_parent_path(), "settings parent");
  const fs::path folder = path->parent_path();

  auto text = write_settings_document(settings);
  if (!text) return fail(std::move(text.error()));
  if (auto status = create_data_folder(folder); !status) return status;

  // The temporary file sits in the same folder because rename cannot cross file systems.
  fs::path temporary = folder / fmt::format("settings.{}.tmp", ::getpid());
  if (auto status = write_and_flush(temporary, *text); !status) return status;
  // This waits until the new text is on disk, so a failed write leaves the old file under its own
  // name; it must still precede the rename, which would destroy that file.
  if (auto status = keep_unreadable_settings(*path, clock); !status) return status;
  if (::rename(temporary.c_str(), path->c_str()) != 0) return fail(io_error("cannot replace", *path, errno));
  return {};
}

}  // namespace kelvra::app
