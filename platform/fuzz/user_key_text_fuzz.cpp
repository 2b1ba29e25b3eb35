#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/linux/secret_service_keyring.h"

// What a keyring hands back as the user key: only the exact form is read,
// and it reads back to the same text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto key = kelvra::platform::parse_user_key_text(text);
  if (key && kelvra::platform::user_key_text(*key) != text) __builtin_trap();
  return 0;
}
