/*
 * Parses the argument text of loaded sound server modules and uses it to find which device a remap
 * source takes its audio from. remap_master_of asks the source's own properties first and reads
 * the owning module's arguments only when that entry is absent. The parser walks the text once
 * from left to right, sharing one position that read_argument_value moves past the value it reads.
 */
#include "platform/linux/pulse_loaded_modules.h"

#include <algorithm>

namespace kelvra::platform {
namespace {

constexpr std::string_view master_device_key = "device.master_device";
constexpr std::string_view remap_module_name = "module-remap-source";

bool is_argument_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads one value from `at` (just past the '='); false when a quote is
// left open.
bool read_argument_value(std::string_view text, std::size_t& at, std::string& value) {
  const char quote = at < text.size() && (text[at] == '"' || text[at] == '\'') ? text[at] : '\0';
  if (quote != '\0') ++at;
  while (at < text.size()) {
    const char c = text[at];
    if (quote == '\0' ? is_argument_space(c) : c == quote) break;
    if (c == '\\' && at + 1 < text.size()) {
      // Both characters go in together, so an escaped quote or space cannot end the value; a lone
      // backslash at the very end of the text is taken as an ordinary character.
      value += text.substr(at, 2);
      at += 2;
      continue;
    }
    value += c;
    ++at;
  }
  if (quote == '\0') return true;
  if (at >= text.size()) return false;
  ++at;  // the closing quote
  return true;
}

}  // namespace

std::optional<ModuleArgument> module_argument(std::string_view arguments, std::string_view key) {
  std::size_t at = 0;
  std::optional<ModuleArgument> found;
  while (true) {
    while (at < arguments.size() && is_argument_space(arguments[at])) ++at;
    if (at >= arguments.size()) return found;
    const std::size_t key_start = at;
    while (at < arguments.size() && arguments[at] != '=' && !is_argument_space(arguments[at])) ++at;
    if (at >= arguments.size() || arguments[at] != '=' || at == key_start) return std::nullopt;
    const std::string_view this_key = arguments.substr(key_start, at - key_start);
    const std::size_t value_start = ++at;
    ModuleArgument argument;
    if (!read_argument_value(arguments, at, argument.value)) return std::nullopt;
    argument.text = arguments.substr(value_start, at - value_start);
    // Parsing goes on after a match, so broken text further on still voids it: `master=a foo`
    // gives nothing for master, since foo has no '='.
    if (!found && this_key == key) found = std::move(argument);
  }
}

std::optional<std::string> remap_master_of(const PulseServerState& state, const PulseSource& source) {
  if (source.monitor_of_sink) return std::nullopt;
  if (const auto master = source.properties.find(master_device_key); master != source.properties.end()) {
    return master->second;
  }
  if (!source.owner_module) return std::nullopt;
  // The name is checked too: a source owned by another kind of module gets no master here, even if
  // that module has such an argument.
  const auto module = std::find_if(state.modules.begin(), state.modules.end(), [&](const PulseModule& candidate) {
    return candidate.index == *source.owner_module && candidate.name == remap_module_name;
  });
  if (module == state.modules.end()) return std::nullopt;
  auto master = module_argument(module->argument, "master");
  if (!master || master->value.empty()) return std::nullopt;
  return std::move(master->value);
}

}  // namespace kelvra::platform
