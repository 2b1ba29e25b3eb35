#pragma once

#include <string>

namespace kelvra::platform {

// Gives every sound-server connection of this process the icon `icon_name`
// (PULSE_PROP_application.icon_name, which libpulse reads at each
// connection: the audio library offers no property of its own), unless the
// user set one. A switch of this program's own (own_environment.h): the
// programs of others it starts do not show as ours. Call first in main,
// before any thread starts: the process's environment changes.
void announce_sound_client_icon(const std::string& icon_name);

}  // namespace kelvra::platform
