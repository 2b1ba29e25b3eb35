// The face name comes from the system as UTF-16 units that may be invalid.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/system_ui_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char16_t> units(size / 2);
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
  (void)kelvra::platform::ui_font_name_from_face(units);
  return 0;
}
