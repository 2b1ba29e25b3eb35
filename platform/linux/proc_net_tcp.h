#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::platform::linux_proc {

// One end of a TCP connection as /proc/net/tcp (IPv4) and /proc/net/tcp6
// write it: the address as 32-bit words in memory order, each as eight
// upper-case hexadecimal digits, then ":" and the port as four. Empty for
// a family other than AF_INET and AF_INET6.
std::string proc_net_endpoint(const sockaddr_storage& address);

// The uid column of the row of such a table whose local and remote ends
// are `local` and `remote` (as proc_net_endpoint writes them). Nothing when
// no row matches or the matching row is malformed.
std::optional<uid_t> proc_net_tcp_owner(std::string_view table, std::string_view local, std::string_view remote);

// The same for several connections in one read of the table: one owner per
// connection, in order.
struct ProcNetConnection {
  std::string local;
  std::string remote;
};
std::vector<std::optional<uid_t>> proc_net_tcp_owners(std::string_view table,
                                                      std::span<const ProcNetConnection> connections);

}  // namespace kelvra::platform::linux_proc
