// The /proc/net/unix reader on any bytes: never crashes, and every path it
// gives is a non-empty piece of the input's text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/linux/proc_net_unix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& path : kelvra::platform::linux_proc::proc_net_unix_listening_paths(text)) {
    if (path.empty() || text.find(path) == std::string_view::npos) std::abort();
  }
  return 0;
}
