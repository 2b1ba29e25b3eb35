#pragma once

#include <string>
#include <vector>

namespace kelvra::platform {

// Gives every sound-server connection of this process the icon `icon_name`
// (PULSE_PROP_application.icon_name, which libpulse reads at each
// connection: the audio library offers no property of its own), unless the
// user set one. Call first in main, before any thread starts: the process's
// environment changes.
void announce_sound_client_icon(const std::string& icon_name);

// This process's environment for a program other than ours (a browser, a
// sound panel), without the icon announce_sound_client_icon added, so its
// streams do not show as ours. The pointers stay valid until the
// environment changes.
std::vector<char*> foreign_program_environment();

}  // namespace kelvra::platform
