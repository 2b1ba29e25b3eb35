#pragma once

#include <filesystem>
#include <mutex>

#include "app/store/settings.h"
#include "base/clock.h"
#include "base/environment.h"
#include "base/result.h"

namespace kelvra::app::store {

// settings.toml in the data folder. The caller holds the settings lock
// across a save, since every save of the process uses the same temporary
// file name. The store remembers only whether the file on disk could be
// read, so a save need not read and parse it again; paths are formed anew
// from the environment on every call.
class SettingsStore {
 public:
  explicit SettingsStore(const Environment& environment, const Clock& clock = Clock::system());

  // Never fails: a missing, unreadable or malformed file gives the default
  // record, silently. Only regular files (a link to one included) up to
  // `max_file_bytes` are read; a named pipe or device counts as unreadable.
  // Receipts still Pending from the last run become Unknown. Writes nothing.
  // Ends the program when no data folder can be formed (no APPDATA,
  // XDG_CONFIG_HOME or HOME), which happens first at start-up.
  Settings load_settings();

  // Writes the whole record: serialise in memory (texts that are not UTF-8
  // are written with U+FFFD in place of the bad bytes; a value that still
  // cannot be written fails here, before any file is touched), create the
  // data folder (0700) when missing, write "settings.<pid>.tmp" beside the
  // file, flush it, rename it over settings.toml and flush the folder, so a
  // reader sees the old file or the new one and a save reported as done
  // survives a power cut. A settings.toml that could not be read is first
  // kept under a new name, "settings.toml.bad-<UTC time>" (a hard link, so
  // settings.toml never goes missing, and never over an existing name),
  // with a KELVRA_SETTINGS line on standard error, because replacing it
  // would lose the clones and creation receipts it holds. Errors are kind Io
  // with the system's wording; a temporary file left by a failed write stays
  // and is reused by the next save. A settings.toml that is a symbolic link
  // is replaced by a regular file.
  Status save_settings(const Settings& settings);

  static constexpr std::size_t max_file_bytes = 16 * 1024 * 1024;

 private:
  enum class DiskState { Unknown, Usable, Unreadable };

  DiskState disk_state(const std::filesystem::path& path);
  void remember(const std::filesystem::path& path, DiskState state);

  const Environment& environment_;
  const Clock& clock_;
  // A load on a worker thread (after a driver installation) may run beside
  // a save under the settings lock.
  std::mutex mutex_;
  std::filesystem::path known_path_;
  DiskState known_state_ = DiskState::Unknown;
};

}  // namespace kelvra::app::store
