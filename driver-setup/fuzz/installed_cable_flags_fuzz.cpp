// settings.toml is the user's to edit: whatever it holds, the run at login
// reads its two flags without failing.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "driver-setup/installed_cable_flags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static_cast<void>(kelvra::driver_setup::installed_cable_flags_of(input));
  return 0;
}
