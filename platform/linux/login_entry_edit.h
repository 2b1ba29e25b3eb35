#pragma once

#include <string>
#include <string_view>

namespace kelvra::platform {

// Whether the [Desktop Entry] group of an autostart entry's text says the
// user turned it off: Hidden=true, or X-GNOME-Autostart-enabled=false (what
// a desktop's "Startup applications" panel writes).
bool login_entry_turned_off(std::string_view text);

// `text` with the values of the [Desktop Entry] group's Exec and TryExec
// keys replaced by `exec` and `try_exec` (already escaped as the format
// asks); every other byte as it was.
std::string with_login_entry_program(std::string_view text, std::string_view exec, std::string_view try_exec);

}  // namespace kelvra::platform
