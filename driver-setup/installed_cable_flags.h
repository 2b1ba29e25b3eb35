#pragma once

#include <string_view>

#include "base/environment.h"

namespace kelvra::driver_setup {

// What settings.toml says the user installed: the two flags the run at
// login acts on. Read here, not through the program's settings store, since
// the setup program uses nothing of the program it installs for.
struct InstalledCableFlags {
  bool virtual_cable = false;  // virtual_cable_installed
  bool hifi_cable = false;     // hifi_cable_installed
};

// The flags of a settings.toml text. A flag that is missing or no boolean,
// and a text that is no TOML, read as not installed, as the program's own
// reader gives them then. Never fails; any thread.
InstalledCableFlags installed_cable_flags_of(std::string_view settings_text);

// The flags of settings.toml in the data folder (platform::settings_file_path);
// none installed when it is missing or unreadable. Reads the file.
InstalledCableFlags read_installed_cable_flags(const Environment& environment);

}  // namespace kelvra::driver_setup
