#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/environment.h"
#include "base/result.h"

namespace kelvra::platform {

// Nothing here is cached or created: each call reads the environment again.

// `$APPDATA/Kelvra`, else `$XDG_CONFIG_HOME/Kelvra`, else
// `$HOME/.config/Kelvra` (an empty variable counts as unset). Fails (kind
// InvalidInput) when none of them is set.
Result<std::filesystem::path> app_data_dir(const Environment& environment);

// `$USERPROFILE/Downloads`, else the desktop's download folder
// (XDG_DOWNLOAD_DIR in `$XDG_CONFIG_HOME/user-dirs.dirs`, else in
// `$HOME/.config/user-dirs.dirs`), else `$HOME/Downloads`, else the data
// folder's `Downloads`; fails only when the data folder cannot be formed
// either. Reads the user-dirs file.
Result<std::filesystem::path> downloads_dir(const Environment& environment);

// XDG_DOWNLOAD_DIR of a user-dirs.dirs text: `"$HOME/…"` or an absolute
// path in double quotes, `$HOME` replaced by `home`. Nothing for a missing
// or malformed line, a relative path, or `$HOME` itself (the desktop's way
// of turning the folder off).
std::optional<std::filesystem::path> user_dirs_download(std::string_view text, const std::filesystem::path& home);

// settings.toml in the data folder.
Result<std::filesystem::path> settings_file_path(const Environment& environment);

// The session history folder `sessions` in the data folder.
Result<std::filesystem::path> sessions_dir(const Environment& environment);

}  // namespace kelvra::platform
