#pragma once

#include <filesystem>

#include "base/environment.h"
#include "base/result.h"

namespace kelvra::platform {

// `$XDG_RUNTIME_DIR` when it is fit for the program's locks and sockets: an
// absolute path to a folder (not a link) owned by the user this process runs
// as, with mode 0700, so nobody else can place or replace a file there.
// Fails (InvalidInput) when it is unset or relative, (Refused) when it is
// someone else's or open to others, (Io) when it cannot be read; the text
// says which. Reads the file system; any thread.
Result<std::filesystem::path> user_runtime_folder(const Environment& environment);

}  // namespace kelvra::platform
