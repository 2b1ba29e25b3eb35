#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/pulse_client.h"

namespace kelvra::platform {

// One argument of a module as its argument text holds it.
struct ModuleArgument {
  std::string value;  // without its quotes
  std::string text;   // as written after the '=', quotes included
};

// `key`'s argument in a module's argument text, read as the servers' module
// argument parsers read it: key=value pairs apart by white space; a value in
// double or single quotes may hold white space; a backslash pair stands in
// a value as it is and never ends one. Nothing when the key is absent or
// the text does not parse; the first of repeated keys.
std::optional<ModuleArgument> module_argument(std::string_view arguments, std::string_view key);

// The device a remap source takes its audio from: its
// "device.master_device" (PulseAudio sets it, and so does this program when
// it loads one), else, for a module-remap-source's source, the module's own
// `master=` argument (PipeWire's PulseAudio service sets no such property).
// Nothing for a monitor or any other source.
std::optional<std::string> remap_master_of(const PulseServerState& state, const PulseSource& source);

}  // namespace kelvra::platform
