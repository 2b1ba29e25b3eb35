#pragma once

#include <functional>
#include <mutex>

#include "api/language_table.h"
#include "app/store/settings.h"
#include "base/result.h"

namespace kelvra::app::store {

// Writes the whole record to settings.toml (SettingsStore::save_settings).
using SaveSettings = std::function<Status(const Settings&)>;

// The one in-memory settings record and the lock every change takes. A
// change is made and saved whole while the lock is held, so no two saves
// overlap; a handler that must keep the old settings when a save fails
// changes a copy and adopts it only once the save succeeded. The lock is
// taken before the meeting pair's, never after.
struct SharedSettings {
  std::mutex mutex;
  Settings settings;
  SaveSettings save;
};

// The meeting's current language pair, which the session start reads to
// build the Start commands of both directions.
struct SharedMeetingPair {
  std::mutex mutex;
  api::LanguagePair pair;
};

}  // namespace kelvra::app::store
