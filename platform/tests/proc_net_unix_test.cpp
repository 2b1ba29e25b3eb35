/*
 * Feeds a hand-written socket table to the listing function and checks that only the paths of
 * listening stream sockets come back, in table order. Bad rows are dropped one by one without
 * spoiling the good rows around them.
 */
#include "platform/linux/proc_net_unix.h"

#include <gtest/gtest.h>

namespace kelvra::platform::linux_proc {
namespace {

TEST(ProcNetUnix, OnlyListeningStreamSocketsWithAPath) {
  // The last row has no line end and a blank inside its path, so the path has to be read as the
  // rest of the line, not as the next word.
  constexpr std::string_view table =
      "Num       RefCount Protocol Flags    Type St Inode Path\n"
      "0000000000000000: 00000002 00000000 00010000 0001 01 12345 /run/user/1000/pulse/native\n"
      // A connection accepted on that socket: same path, not listening.
      "0000000000000001: 00000003 00000000 00000000 0001 03 12346 /run/user/1000/pulse/native\n"
      "0000000000000002: 00000002 00000000 00010000 0001 01 12347 @/tmp/.X11-unix/X0\n"
      // Listening datagram socket, unbound listener, short and garbled rows.
      "0000000000000003: 00000002 00000000 00010000 0002 01 12348 /run/systemd/notify\n"
      "0000000000000004: 00000002 00000000 00010000 0001 01 12349\n"
      "0000000000000005: 00000002 00000000 00010000\n"
      "0000000000000006: 00000002 00000000 0001zz00 0001 01 12350 /tmp/odd\n"
      "0000000000000007 00000002 00000000 00010000 0001 01 12351 /tmp/no-colon\n"
      "0000000000000008: 00000002 00000000 00010000 0001 01 12352 /tmp/with space/native";
  // The leading @ of the X11 row stays part of the result.
  EXPECT_EQ(proc_net_unix_listening_paths(table),
            (std::vector<std::string>{"/run/user/1000/pulse/native", "@/tmp/.X11-unix/X0", "/tmp/with space/native"}));
  EXPECT_TRUE(proc_net_unix_listening_paths("").empty());
}

}  // namespace
}  // namespace kelvra::platform::linux_proc
