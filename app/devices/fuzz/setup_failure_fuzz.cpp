// What the setup program writes to standard error, read for its failure
// reason and worded for the window: never crashes, and the reason and the
// window's text are valid UTF-8 of bounded length.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/devices/setup_failure.h"
#include "base/unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::app::devices;
  const std::string_view errors(reinterpret_cast<const char*>(data), size);
  const std::string reason = setup_failure_reason(errors);
  if (!kelvra::is_valid_utf8(reason) || reason.size() > 300 * 3) std::abort();
  const std::string text = setup_failure_text("1", reason);
  if (!kelvra::is_valid_utf8(text) || text.size() > reason.size() + 200) std::abort();
  // The raw bytes as a reason too, past the reader's cut.
  (void)setup_failure_text("signal: 9", errors);
  return 0;
}
