#pragma once

#include "platform/linux/pulse_client.h"

namespace kelvra::app::devices {

// True when no sound server takes connections at the client's address. A
// server that takes them but does not answer in time is running (frozen or
// busy), not down; so is one whose socket still has a listener although
// connects are refused (a frozen server's full queue). Blocks for one
// connection attempt; any thread.
bool sound_server_down(const platform::PulseClient& client);

}  // namespace kelvra::app::devices
