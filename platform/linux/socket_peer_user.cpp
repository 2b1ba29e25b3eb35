#include "platform/socket_peer_user.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

#include "base/atomic_file.h"
#include "base/file_descriptor.h"
#include "platform/linux/proc_net_tcp.h"

namespace kelvra::platform {
namespace {

struct DiagRequest {
  nlmsghdr header;
  inet_diag_req_v2 request;
};

// The four-tuple of one address family, seen from the far end.
template <class SocketAddress, class Port, class Host>
void fill_far_end(const sockaddr_storage& local, const sockaddr_storage& peer, Port SocketAddress::*port,
                  Host SocketAddress::*host, inet_diag_sockid& id) {
  static_assert(sizeof(Host) <= sizeof id.idiag_src);
  const auto& ours = reinterpret_cast<const SocketAddress&>(local);
  const auto& theirs = reinterpret_cast<const SocketAddress&>(peer);
  id.idiag_sport = theirs.*port;
  id.idiag_dport = ours.*port;
  std::memcpy(id.idiag_src, &(theirs.*host), sizeof(Host));
  std::memcpy(id.idiag_dst, &(ours.*host), sizeof(Host));
}

// Fills `id` with the four-tuple seen from the far end: its source is our
// peer, its destination us. False for anything but TCP over IPv4 or IPv6.
bool far_end_of(const sockaddr_storage& local, const sockaddr_storage& peer, inet_diag_sockid& id) {
  if (local.ss_family != peer.ss_family) return false;
  if (peer.ss_family == AF_INET) {
    fill_far_end(local, peer, &sockaddr_in::sin_port, &sockaddr_in::sin_addr, id);
    return true;
  }
  if (peer.ss_family == AF_INET6) {
    fill_far_end(local, peer, &sockaddr_in6::sin6_port, &sockaddr_in6::sin6_addr, id);
    return true;
  }
  return false;
}

bool same_socket(const inet_diag_sockid& a, const inet_diag_sockid& b) {
  return a.idiag_sport == b.idiag_sport && a.idiag_dport == b.idiag_dport &&
         std::memcmp(a.idiag_src, b.idiag_src, sizeof a.idiag_src) == 0 &&
         std::memcmp(a.idiag_dst, b.idiag_dst, sizeof a.idiag_dst) == 0;
}

// The far end's owner as the kernel's socket diagnostics report it.
std::optional<uid_t> diagnostics_owner(const sockaddr_storage& local, const sockaddr_storage& peer) {
  DiagRequest message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;  // one socket by its four-tuple, not a dump
  message.request.sdiag_family = static_cast<__u8>(peer.ss_family);
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = ~0u;
  if (!far_end_of(local, peer, message.request.id)) return std::nullopt;
  message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

  FileDescriptor diag(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (!diag.valid()) return std::nullopt;
  // The kernel answers while handling the send; this only bounds a surprise.
  const timeval limit{1, 0};
  ::setsockopt(diag.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(diag.get(), &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
      static_cast<ssize_t>(sizeof message)) {
    return std::nullopt;
  }

  alignas(nlmsghdr) char answer[8192];
  ssize_t received = ::recv(diag.get(), answer, sizeof answer, 0);
  if (received <= 0) return std::nullopt;
  std::size_t left = static_cast<std::size_t>(received);
  for (auto* header = reinterpret_cast<nlmsghdr*>(answer); NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY) return std::nullopt;  // NLMSG_ERROR: no such socket
    if (header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) return std::nullopt;
    const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    // The lookup may fall back to a listener on the peer's port; only the
    // connected socket itself counts.
    if (found->idiag_family != peer.ss_family || !same_socket(found->id, message.request.id)) return std::nullopt;
    return static_cast<uid_t>(found->idiag_uid);
  }
  return std::nullopt;
}

struct Ends {
  sockaddr_storage local{};
  sockaddr_storage peer{};
};

// Both ends of a TCP connection over IPv4 or IPv6.
std::optional<Ends> ends_of(int connected_socket) {
  Ends ends;
  socklen_t length = sizeof ends.local;
  if (::getsockname(connected_socket, reinterpret_cast<sockaddr*>(&ends.local), &length) != 0) return std::nullopt;
  length = sizeof ends.peer;
  if (::getpeername(connected_socket, reinterpret_cast<sockaddr*>(&ends.peer), &length) != 0) return std::nullopt;
  const auto family = ends.peer.ss_family;
  if (ends.local.ss_family != family || (family != AF_INET && family != AF_INET6)) return std::nullopt;
  return ends;
}

}  // namespace

std::optional<uid_t> local_peer_user(int connected_socket) { return local_peer_users({&connected_socket, 1}).front(); }

std::vector<std::optional<uid_t>> local_peer_users(std::span<const int> connected_sockets, PeerUserLookup lookup) {
  std::vector<std::optional<uid_t>> owners(connected_sockets.size());
  // Those left to the text tables (for systems that keep socket diagnostics
  // from us, as some sandboxes do), by family. The far end's row has our
  // peer's address as its local end and ours as its remote one.
  struct Table {
    const char* path;
    std::vector<std::size_t> indexes;
    std::vector<linux_proc::ProcNetConnection> connections;
  };
  Table tables[] = {{"/proc/net/tcp", {}, {}}, {"/proc/net/tcp6", {}, {}}};
  for (std::size_t index = 0; index < connected_sockets.size(); ++index) {
    const auto ends = ends_of(connected_sockets[index]);
    if (!ends) continue;
    if (lookup == PeerUserLookup::Any) {
      if ((owners[index] = diagnostics_owner(ends->local, ends->peer))) continue;
    }
    Table& table = tables[ends->peer.ss_family == AF_INET6 ? 1 : 0];
    table.indexes.push_back(index);
    table.connections.push_back({linux_proc::proc_net_endpoint(ends->peer), linux_proc::proc_net_endpoint(ends->local)});
  }
  constexpr std::size_t table_limit = 64 * 1024 * 1024;
  for (const Table& table : tables) {
    if (table.indexes.empty()) continue;
    auto text = read_regular_file(table.path, table_limit);
    if (!text || !text->has_value()) continue;
    const auto found = linux_proc::proc_net_tcp_owners(**text, table.connections);
    for (std::size_t at = 0; at < found.size(); ++at) owners[table.indexes[at]] = found[at];
  }
  return owners;
}

bool local_peer_is_this_user(int connected_socket) {
  const auto owner = local_peer_user(connected_socket);
  return owner && *owner == ::geteuid();
}

}  // namespace kelvra::platform
