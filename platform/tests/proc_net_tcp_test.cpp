/*
 * Checks how the user owning a TCP connection is found in the kernel's table text. Socket
 * addresses become the table's hex form, and a row is chosen by its local and remote ends, in that
 * order, to give its uid or nothing. The first cases work on fixed text; the last makes a loopback
 * connection within the test process, so the expected owner is its own effective uid.
 */
#include "platform/linux/proc_net_tcp.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include "base/atomic_file.h"
#include "base/file_descriptor.h"
#include "platform/socket_peer_user.h"

namespace kelvra::platform::linux_proc {
namespace {

// Takes the port in host order. The storage starts zeroed, so the unused bytes hold nothing stray.
sockaddr_storage v4(const char* address, std::uint16_t port) {
  sockaddr_storage storage{};
  auto& in = reinterpret_cast<sockaddr_in&>(storage);
  in.sin_family = AF_INET;
  in.sin_port = htons(port);
  ::inet_pton(AF_INET, address, &in.sin_addr);
  return storage;
}

TEST(ProcNetTcp, EndpointsAreWrittenAsTheKernelWritesThem) {
  // The address bytes 7F 00 00 01 are printed as one little-endian 32-bit word, giving 0100007F,
  // while the port is printed as a plain number: 3306 is 0CEA.
  EXPECT_EQ(proc_net_endpoint(v4("127.0.0.1", 3306)), "0100007F:0CEA");
  sockaddr_storage storage{};
  auto& in6 = reinterpret_cast<sockaddr_in6&>(storage);
  in6.sin6_family = AF_INET6;
  in6.sin6_port = htons(80);
  in6.sin6_addr = in6addr_loopback;
  // IPv6 is four such words, each swapped on its own, so the final 00 00 00 01 becomes 01000000.
  EXPECT_EQ(proc_net_endpoint(storage), "00000000000000000000000001000000:0050");
  // A zeroed family is neither IPv4 nor IPv6, and the answer is an empty string.
  EXPECT_EQ(proc_net_endpoint(sockaddr_storage{}), "");
}

TEST(ProcNetTcp, OwnerIsTheUidOfTheOneMatchingRow) {
  // Row 1 is the client's side, port 9C40 (40000) to 0CEA. Row 2 has letters in its uid and row 3
  // ends before the uid.
  const std::string table =
      "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
      "   0: 0100007F:0CEA 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1 1 0 100 0 0 10 0\n"
      "   1: 0100007F:9C40 0100007F:0CEA 01 00000000:00000000 00:00000000 00000000  1000        0 2 1 0 20 4 30 10 -1\n"
      "   2: 0100007F:9C41 0100007F:0CEA 01 00000000:00000000 00:00000000 00000000 12x4        0 3\n"
      "   3: 0100007F:9C42 0100007F:0CEA 01 00000000:00000000 00:00000000\n";
  EXPECT_EQ(proc_net_tcp_owner(table, "0100007F:9C40", "0100007F:0CEA"), 1000u);
  // Uid 0 is root, a real answer that must stay distinct from no answer.
  EXPECT_EQ(proc_net_tcp_owner(table, "0100007F:0CEA", "00000000:0000"), 0u);
  EXPECT_EQ(proc_net_tcp_owner(table, "0100007F:0CEA", "0100007F:9C40"), std::nullopt) << "ends swapped";
  EXPECT_EQ(proc_net_tcp_owner(table, "0100007F:9C41", "0100007F:0CEA"), std::nullopt) << "malformed uid";
  EXPECT_EQ(proc_net_tcp_owner(table, "0100007F:9C42", "0100007F:0CEA"), std::nullopt) << "short row";
  EXPECT_EQ(proc_net_tcp_owner("", "0100007F:9C40", "0100007F:0CEA"), std::nullopt);

  // Several in one reading, each as alone; the same connection twice too.
  const ProcNetConnection connections[] = {{"0100007F:9C41", "0100007F:0CEA"},
                                           {"0100007F:9C40", "0100007F:0CEA"},
                                           {"0100007F:0CEA", "0100007F:9C40"},
                                           {"0100007F:0CEA", "00000000:0000"},
                                           {"0100007F:9C40", "0100007F:0CEA"}};
  // Answers keep the order of the questions, one for each, so a row without a usable uid leaves a
  // gap instead of shifting the rest.
  EXPECT_EQ(proc_net_tcp_owners(table, connections),
            (std::vector<std::optional<uid_t>>{std::nullopt, 1000u, std::nullopt, 0u, 1000u}));
}

// Both ways of finding the far end's owner agree on a real connection: the
// socket diagnostics behind local_peer_user and this machine's table.
TEST(ProcNetTcp, RealConnectionIsFoundWithItsOwner) {
  FileDescriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // Port 0 lets the kernel pick a free one; getsockname then writes it into the address that the
  // client connects to.
  sockaddr_storage address = v4("127.0.0.1", 0);
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof(sockaddr_in)), 0);
  ASSERT_EQ(::listen(listener.get(), 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
  FileDescriptor client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // The kernel completes the handshake through the listen backlog, so one thread can connect
  // before it accepts.
  ASSERT_EQ(::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof(sockaddr_in)), 0);
  FileDescriptor accepted(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
  ASSERT_TRUE(accepted.valid());

  EXPECT_EQ(local_peer_user(accepted.get()), ::geteuid());
  EXPECT_TRUE(local_peer_is_this_user(accepted.get()));
  const int sockets[] = {accepted.get(), client.get(), listener.get()};
  // Both ends of the connection belong to this process, while the listener has no far end and so
  // no owner.
  EXPECT_EQ(local_peer_users(sockets, PeerUserLookup::TablesOnly),
            (std::vector<std::optional<uid_t>>{::geteuid(), ::geteuid(), std::nullopt}));

  sockaddr_storage ours{}, theirs{};
  length = sizeof ours;
  ASSERT_EQ(::getsockname(accepted.get(), reinterpret_cast<sockaddr*>(&ours), &length), 0);
  // getsockname overwrote the length with the size it used, so it is set again before the next
  // call.
  length = sizeof theirs;
  ASSERT_EQ(::getpeername(accepted.get(), reinterpret_cast<sockaddr*>(&theirs), &length), 0);
  auto table = read_regular_file("/proc/net/tcp", 64 * 1024 * 1024);
  ASSERT_TRUE(table.ok() && table->has_value());
  // The far end's own row has its address as the local one, hence theirs before ours.
  EXPECT_EQ(proc_net_tcp_owner(**table, proc_net_endpoint(theirs), proc_net_endpoint(ours)), ::geteuid());
}

}  // namespace
}  // namespace kelvra::platform::linux_proc
