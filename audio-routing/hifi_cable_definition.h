#pragma once

#include "audio-routing/cable_definition.h"

namespace kelvra::driver_setup {

// The listen cable's fixed fields: a 48 kHz stereo null sink and a remap
// source on its monitor, both marked with Hi-Fi Cable's hardware id. The
// window, the cable keeper and the setup program at login create it alike.
CableDefinition hifi_cable_definition();

inline constexpr std::string_view unhealthy_hifi_cable_text =
    "Existing Hi-Fi Cable device is not healthy; detect again or restart the sound server.";

}  // namespace kelvra::driver_setup
