#pragma once

#include <filesystem>

#include "base/environment.h"
#include "base/result.h"

namespace kelvra::app {

// Nothing here is cached or created: each call reads the environment again.

// `$APPDATA/Kelvra`, else `$XDG_CONFIG_HOME/Kelvra`, else
// `$HOME/.config/Kelvra` (an empty variable counts as unset). Fails (kind
// InvalidInput) when none of them is set.
Result<std::filesystem::path> app_data_dir(const Environment& environment);

// `$USERPROFILE/Downloads`, else `$HOME/Downloads`, else the data folder's
// `Downloads`; fails only when the data folder cannot be formed either.
Result<std::filesystem::path> downloads_dir(const Environment& environment);

// settings.toml in the data folder.
Result<std::filesystem::path> settings_file_path(const Environment& environment);

// The session history folder `sessions` in the data folder.
Result<std::filesystem::path> sessions_dir(const Environment& environment);

}  // namespace kelvra::app
