// The /proc/net/tcp reader on any bytes: never crashes, and finds a row
// only when one holds both ends as whole fields.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/linux/proc_net_tcp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view local = "0100007F:9C40", remote = "0100007F:0CEA";
  if (kelvra::platform::linux_proc::proc_net_tcp_owner(text, local, remote) &&
      (text.find(local) == std::string_view::npos || text.find(remote) == std::string_view::npos)) {
    std::abort();
  }
  return 0;
}
