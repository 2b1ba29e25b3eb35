#pragma once

#include <filesystem>

#include "base/environment.h"
#include "base/result.h"

namespace kelvra::platform {

// `$XDG_DATA_HOME/kelvra-keys/user.key`, else `$HOME/.local/share/...` (a
// relative XDG_DATA_HOME is ignored); fails (kind InvalidInput) when
// neither is set.
Result<std::filesystem::path> user_key_path(const Environment& environment);

}  // namespace kelvra::platform
