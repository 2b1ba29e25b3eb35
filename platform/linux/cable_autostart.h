#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/environment.h"
#include "base/result.h"

namespace kelvra::platform {

// The virtual cables live only as long as the sound server. Once the user
// has installed one, an XDG autostart entry runs the setup program at login
// with this option, which creates again the cables settings.toml flags,
// while Kelvra itself is closed.
inline constexpr std::string_view cable_autostart_option = "--at-login";

// The login entry and the setup program it runs (an absolute path).
struct CableAutostart {
  std::filesystem::path entry;
  std::filesystem::path setup_program;
};

// `$XDG_CONFIG_HOME/autostart/kelvra-cables.desktop`, else under
// `$HOME/.config`; nothing when neither is an absolute path.
std::optional<std::filesystem::path> cable_autostart_entry_path(const Environment& environment);

// The entry's text: a hidden application that runs `setup_program` with
// cable_autostart_option, quoted as the desktop entry format asks, and
// names it in TryExec, so that a desktop skips the entry once the program
// is gone. Fails (InvalidInput) for a relative path or one with control
// characters.
Result<std::string> cable_autostart_entry(const std::filesystem::path& setup_program);

// Writes the entry when a cable is flagged (unless it reads so already,
// creating the autostart folder when missing), removes it when none is.
// An entry the user turned off (login_entry_turned_off) keeps every line
// but its Exec and TryExec, which follow `setup_program`. Fails (Io) with
// the system's wording. Reads and writes files; any thread.
Status keep_cable_autostart(const CableAutostart& autostart, bool virtual_installed, bool hifi_installed);

// Removes the entry when it is there.
Status remove_cable_autostart(const std::filesystem::path& entry);

}  // namespace kelvra::platform
