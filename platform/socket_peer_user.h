#pragma once

#include <sys/types.h>

#include <optional>
#include <span>
#include <vector>

namespace kelvra::platform {

// The user owning the socket at the other end of `connected_socket`, a TCP
// connection between two addresses of this machine: the socket whose local
// address and port are our peer's and whose remote ones are ours. Nothing
// when no such socket exists (it has closed, or it lives in another network
// namespace) or the system will not say. Blocks only for the kernel's
// answer; any thread.
std::optional<uid_t> local_peer_user(int connected_socket);

// Where local_peer_users looks.
enum class PeerUserLookup {
  Any,         // socket diagnostics, then the text tables
  TablesOnly,  // the text tables alone, as where diagnostics are kept from us
};

// local_peer_user for several connections at once, one owner per socket in
// order. The text tables (/proc/net/tcp, tcp6) are each read at most once,
// after every socket given was connected, for those the diagnostics did not
// answer: a burst of connections costs one read of a table, not one each.
std::vector<std::optional<uid_t>> local_peer_users(std::span<const int> connected_sockets,
                                                   PeerUserLookup lookup = PeerUserLookup::Any);

// Whether the other end of a connection between two addresses of this
// machine belongs to the user this process runs as (its effective uid).
// Every user of the machine shares loopback, so a local listener that
// hands out anything secret checks this before reading a byte.
bool local_peer_is_this_user(int connected_socket);

}  // namespace kelvra::platform
