#pragma once

#include "base/environment.h"

namespace kelvra::app::controller {

// Whether what the program writes to a terminal before its window exists
// (the usage, the one-program lines) is Chinese: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty names a Chinese locale.
bool terminal_speaks_chinese(const Environment& environment);

}  // namespace kelvra::app::controller
