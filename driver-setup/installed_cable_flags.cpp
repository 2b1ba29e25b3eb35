/*
 * Reads the two installed flags from settings text, turning each failure on the way into "not
 * installed".
 */
#include "driver-setup/installed_cable_flags.h"

#include <toml++/toml.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/linux/data_folder.h"

namespace kelvra::driver_setup {

InstalledCableFlags installed_cable_flags_of(std::string_view settings_text) {
  toml::table settings;
  try {
    settings = toml::parse(settings_text);
  } catch (const toml::parse_error&) {
    return {};
  }
  const auto flag = [&settings](std::string_view key) {
    // get_as gives null for a missing key and for another type, so `hifi_cable_installed = 1`
    // reads as false.
    const auto* value = settings.get_as<bool>(key);
    return value != nullptr && value->get();
  };
  return {.virtual_cable = flag("virtual_cable_installed"), .hifi_cable = flag("hifi_cable_installed")};
}

InstalledCableFlags read_installed_cable_flags(const Environment& environment) {
  auto path = platform::settings_file_path(environment);
  if (!path) return {};
  std::ifstream file(*path, std::ios::binary);
  if (!file) return {};
  std::ostringstream text;
  // An empty file leaves `text` empty, which parses as an empty table: both flags false.
  text << file.rdbuf();
  return installed_cable_flags_of(text.str());
}

}  // namespace kelvra::driver_setup
