// The callback request reader on any bytes: never crashes, and what it
// accepts stays within its limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/account/signin/callback_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kelvra::app::account::CallbackRequestScan;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CallbackRequestScan scan = kelvra::app::account::scan_callback_request(bytes);
  if (scan.state == CallbackRequestScan::State::Complete &&
      (scan.request_line.size() > 4096 || !bytes.ends_with("\r\n\r\n") || !bytes.starts_with(scan.request_line))) {
    std::abort();
  }
  return 0;
}
