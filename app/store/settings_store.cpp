#include "app/store/settings_store.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/linux/data_folder.h"
#include "app/store/settings_document.h"
#include "base/atomic_file.h"
#include "base/log.h"

namespace kelvra::app::store {
namespace {

namespace fs = std::filesystem;

// The document when the file exists and maps to a record; nothing when
// there is no file; an error when it exists but is of no use.
Result<std::optional<Settings>> read_settings_file(const fs::path& path) {
  auto text = read_regular_file(path, SettingsStore::max_file_bytes);
  if (!text) return fail(std::move(text.error()));
  if (!text->has_value()) return std::optional<Settings>{};
  auto settings = read_settings_document(**text);
  if (!settings) return fail(std::move(settings.error()));
  return std::optional<Settings>(std::move(*settings));
}

// A settings file we cannot read still holds what the user had (saved
// clones, receipts of paid creations). A hard link keeps it without a moment
// in which settings.toml is missing, and link() never replaces an existing
// name, so two saves in one millisecond cannot overwrite each other's copy.
Status keep_unreadable_settings(const fs::path& path, const Clock& clock) {
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(clock.system_now());
  const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
  const std::string stamp =
      fmt::format("{:%Y%m%dT%H%M%S}.{:03}Z", fmt::gmtime(std::chrono::system_clock::to_time_t(seconds)),
                  (now - seconds).count());
  constexpr int max_attempts = 1000;
  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    fs::path kept = path;
    kept += attempt == 0 ? ".bad-" + stamp : fmt::format(".bad-{}-{}", stamp, attempt);
    if (::link(path.c_str(), kept.c_str()) == 0) {
      log::failure("KELVRA_SETTINGS kept unreadable settings file as {}", kept.string());
      return {};
    }
    if (errno == ENOENT) return {};  // gone meanwhile: nothing left to lose
    if (errno != EEXIST) return fail(file_error("cannot keep unreadable", path, errno));
  }
  return fail(file_error("cannot keep unreadable", path, EEXIST));
}

}  // namespace

SettingsStore::SettingsStore(const Environment& environment, const Clock& clock)
    : environment_(environment), clock_(clock) {}

SettingsStore::DiskState SettingsStore::disk_state(const fs::path& path) {
  {
    std::lock_guard lock(mutex_);
    if (known_path_ == path && known_state_ != DiskState::Unknown) return known_state_;
  }
  // No load has told us yet (or the environment moved the file).
  const DiskState state = read_settings_file(path) ? DiskState::Usable : DiskState::Unreadable;
  remember(path, state);
  return state;
}

void SettingsStore::remember(const fs::path& path, DiskState state) {
  std::lock_guard lock(mutex_);
  known_path_ = path;
  known_state_ = state;
}

Settings SettingsStore::load_settings() {
  auto path = platform::settings_file_path(environment_);
  if (!path) {
    log::failure(path.error().user_text);
    std::exit(EXIT_FAILURE);
  }
  auto settings = read_settings_file(*path);
  remember(*path, settings ? DiskState::Usable : DiskState::Unreadable);
  if (!settings || !settings->has_value()) return Settings{};
  Settings loaded = std::move(**settings);
  for (CreationReceipt& receipt : loaded.voice_creations) {
    if (std::holds_alternative<CreationOutcome::Pending>(receipt.outcome.value)) {
      receipt.outcome.value = CreationOutcome::Unknown{};
    }
  }
  return loaded;
}

Status SettingsStore::save_settings(const Settings& settings) {
  auto path = platform::settings_file_path(environment_);
  if (!path) return fail(std::move(path.error()));
  KELVRA_CHECK(path->has_parent_path(), "settings parent");
  const fs::path folder = path->parent_path();

  auto text = write_settings_document(settings);
  if (!text) return fail(std::move(text.error()));
  if (auto status = create_private_folder(folder); !status) return status;

  const fs::path temporary = folder / fmt::format("settings.{}.tmp", ::getpid());
  if (auto status = write_temporary_file(temporary, *text, TemporaryCreation::Reuse); !status) return status;
  if (disk_state(*path) == DiskState::Unreadable) {
    if (auto status = keep_unreadable_settings(*path, clock_); !status) return status;
    // A copy exists now: replacing settings.toml loses nothing any more.
    remember(*path, DiskState::Usable);
  }
  if (auto status = commit_temporary_file(temporary, *path); !status) return status;
  remember(*path, DiskState::Usable);
  return {};
}

}  // namespace kelvra::app::store
