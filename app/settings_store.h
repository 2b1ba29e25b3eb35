#pragma once

#include "app/settings.h"
#include "base/clock.h"
#include "base/environment.h"
#include "base/result.h"

namespace kelvra::app {

// settings.toml in the data folder. The store has no lock of its own: the
// caller holds the settings lock across a save, since every save of the
// process uses the same temporary file name.

// Never fails: a missing, unreadable or malformed file gives the default
// record, silently. Receipts still Pending from the last run become Unknown.
// Writes nothing. Ends the program when no data folder can be formed (no
// APPDATA, XDG_CONFIG_HOME or HOME), which happens first at start-up.
Settings load_settings(const Environment& environment);

// Writes the whole record: serialise in memory (a value that cannot be
// written fails here, before any file is touched), create the data folder
// (0700) when missing, write "settings.<pid>.tmp" beside the file, flush it
// to disk and rename it over settings.toml, so a reader sees the old file or
// the new one. An existing settings.toml that cannot be read is first kept as
// "settings.toml.bad-<UTC time>" (with a KELVRA_SETTINGS line on standard
// error), because replacing it would lose the clones and creation receipts
// it holds. Errors are kind Io with the system's wording; a temporary file
// left by a failed write stays and is reused by the next save.
Status save_settings(const Settings& settings, const Environment& environment,
                     const Clock& clock = Clock::system());

}  // namespace kelvra::app
