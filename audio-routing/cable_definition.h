#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/linux/pulse_module_arguments.h"

namespace kelvra::driver_setup {

using platform::is_module_argument_name;

inline constexpr std::string_view cable_definition_file = "kelvra-cable.conf";

// The speak cable's fixed fields. Names, the hardware id and the form
// factor match [A-Za-z0-9_.-]+; descriptions are printable text without
// control characters, quotes or backslashes (both servers then read them
// alike: PipeWire keeps module-argument escapes as they stand).
struct CableDefinition {
  std::string sink_name;
  std::string sink_description;
  std::string source_name;
  std::string source_description;
  std::string hardware_id;
  std::string form_factor;
  unsigned rate = 0;
  unsigned channels = 0;

  bool operator==(const CableDefinition&) const = default;
};

// "key=value" lines; blank lines and lines starting with '#' are skipped.
// Every field exactly once, nothing else.
Result<CableDefinition> parse_cable_definition(std::string_view bytes);

// The module arguments of the cable's null sink (without a form factor when
// the definition has none), and of the remap source on
// `monitor` (the server's name of that sink's monitor, a name as above),
// which names it as its "device.master_device" too.
// Descriptions are quoted for the property list parser; everything else is
// a name or a number.
std::string null_sink_arguments(const CableDefinition& cable);
std::string remap_source_arguments(const CableDefinition& cable, std::string_view monitor);

}  // namespace kelvra::driver_setup
