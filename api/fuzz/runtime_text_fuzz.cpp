// Run-time texts carry causes from servers and lower layers: any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/runtime_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool english = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)kelvra::api::parse_text_template(text);
  (void)kelvra::api::translate_runtime_text(text, english);
  return 0;
}
