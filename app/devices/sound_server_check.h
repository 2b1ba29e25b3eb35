#pragma once

#include "app/workers/audio_catalog.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::app::devices {

// How the sound server at the client's address is reached. One that takes
// connections but does not answer in time is not responding (frozen or
// hung), not down; so is one whose socket still has a listener although
// connects are refused (a frozen server's full queue). Down: nothing takes
// connections there. Blocks for one connection attempt; any thread.
workers::SoundServerReach sound_server_reach(const platform::PulseClient& client);

// True when no sound server takes connections at the client's address.
bool sound_server_down(const platform::PulseClient& client);

}  // namespace kelvra::app::devices
