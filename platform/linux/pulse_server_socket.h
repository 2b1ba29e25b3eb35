#pragma once

#include <optional>
#include <string>

namespace kelvra::platform {

// Whether a process listens on the local socket of the sound server at
// `server` (an address as PulseClient takes it; empty: the one the
// environment names, else the user's runtime folder's "pulse/native"). A
// stopped or overloaded server keeps listening however full its queue of
// connections is, so connects refused at once with a listener there are
// not a gone server. Nothing when the address is no local socket or the
// kernel's socket table cannot be read. Any thread; reads one file.
std::optional<bool> pulse_server_listening(const std::string& server);

}  // namespace kelvra::platform
