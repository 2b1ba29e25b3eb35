#pragma once

#include <sys/types.h>

#include <optional>

namespace kelvra::platform {

// The user owning the socket at the other end of `connected_socket`, a TCP
// connection between two addresses of this machine: the socket whose local
// address and port are our peer's and whose remote ones are ours. Nothing
// when no such socket exists (it has closed, or it lives in another network
// namespace) or the system will not say. Blocks only for the kernel's
// answer; any thread.
std::optional<uid_t> local_peer_user(int connected_socket);

// Whether the other end of a connection between two addresses of this
// machine belongs to the user this process runs as (its effective uid).
// Every user of the machine shares loopback, so a local listener that
// hands out anything secret checks this before reading a byte.
bool local_peer_is_this_user(int connected_socket);

}  // namespace kelvra::platform
