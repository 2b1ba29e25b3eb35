#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/linux/pulse_loaded_modules.h"

// A module's argument text as a server lists it: the first byte picks the key.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::string_view keys[] = {"master", "sink_properties", "source_properties", "a"};
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto found = kelvra::platform::module_argument(text, keys[data[0] % 4]);
  // The text as written lies inside the arguments, and holds the value.
  if (found && (text.find(found->text) == std::string_view::npos || found->value.size() > found->text.size())) {
    __builtin_trap();
  }
  return 0;
}
