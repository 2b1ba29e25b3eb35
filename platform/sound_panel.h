#pragma once

#include "base/result.h"

namespace kelvra::platform {

// Starts the desktop's sound control panel, the first of pavucontrol,
// pavucontrol-qt, `gnome-control-center sound` and `systemsettings
// kcm_pulseaudio` that starts (found on PATH, no shell), and returns its
// process id without waiting; the caller reaps it. Fails with pavucontrol's
// "pavucontrol: <system text> (<errno>)" when none starts.
Result<int> start_sound_panel();

}  // namespace kelvra::platform
