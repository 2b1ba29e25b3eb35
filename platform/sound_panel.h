#pragma once

#include "base/result.h"

namespace kelvra::platform {

// Starts the desktop's sound control panel (pavucontrol, found on PATH, no
// argument, no shell) and returns its process id without waiting; the
// caller reaps it. Fails with "pavucontrol: <system text> (<errno>)" when it
// cannot start, for example when it is not installed.
Result<int> start_sound_panel();

}  // namespace kelvra::platform
