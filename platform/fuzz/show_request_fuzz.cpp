#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/check.h"
#include "platform/instance_request.h"

// What another process of the user writes to the running program's socket.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  auto request = kelvra::platform::parse_show_request(line);
  if (!request) return 0;
  KELVRA_CHECK(line.size() <= kelvra::platform::show_request_max_bytes, "bounded");
  KELVRA_CHECK(kelvra::platform::encode_show_request(request->activation_token) == line, "round trip");
  return 0;
}
