/*
 * Feeds arbitrary bytes to the cable definition parser and, when they parse, builds both argument
 * lists, so accepted input is exercised beyond the parser.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "audio-routing/cable_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto cable = kelvra::driver_setup::parse_cable_definition(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (cable) {
    (void)kelvra::driver_setup::null_sink_arguments(*cable);
    (void)kelvra::driver_setup::remap_source_arguments(*cable, "monitor");
  }
  return 0;
}
