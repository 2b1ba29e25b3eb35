#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/check.h"
#include "platform/instance_request.h"
#include "platform/startup_id.h"

// What another process of the user writes to the running program's socket,
// and the startup id it carries.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  auto request = kelvra::platform::parse_show_request(line);
  if (!request) return 0;
  KELVRA_CHECK(line.size() <= kelvra::platform::show_request_max_bytes, "bounded");
  KELVRA_CHECK(kelvra::platform::encode_show_request(*request) == line, "round trip");
  [[maybe_unused]] const auto time = kelvra::platform::startup_launch_time(request->startup_id);
  const std::string removal = kelvra::platform::startup_removal_message(request->startup_id);
  KELVRA_CHECK(removal.starts_with("remove: ID="), "removal message");
  return 0;
}
