#pragma once

#include <string_view>

#include "api/main_window.h"
#include "app/devices/audio_route_state.h"
#include "app/workers/audio_catalog.h"

namespace kelvra::app::devices {

// UI thread only.

// Records how the sound server was reached in the route flags and the
// window's (`sound_server_down`, `sound_server_not_responding`, and the
// routes' readiness, which a server in trouble takes away); a change is
// logged once. The notice about it is the caller's.
void show_sound_server_reach(api::MainWindow& window, AudioRouteState& routes, workers::SoundServerReach reach);

// What the window says of a server in trouble: not running, or not
// responding; empty while it answers.
std::string_view sound_server_trouble_text(const AudioRouteState& routes);

}  // namespace kelvra::app::devices
