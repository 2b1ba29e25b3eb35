/*
 * Runs the namespace pid parser on any bytes; the result is dropped, so only a crash counts.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/linux/proc_status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)kelvra::platform::linux_proc::parse_namespace_pids(text);
  return 0;
}
