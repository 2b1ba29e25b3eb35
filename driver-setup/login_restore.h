#pragma once

#include <chrono>
#include <filesystem>

#include "base/environment.h"
#include "base/result.h"

namespace kelvra::driver_setup {

// How long the run at login waits for a sound server to answer (a login
// may start the server after the autostart entries).
inline constexpr std::chrono::seconds login_server_wait{20};

// The run of the login entry (platform::cable_autostart_option): creates
// again, under their own names, the cables settings.toml flags as installed
// and the server lacks; a cable that is there is left alone, and nothing
// else on the server is touched. With neither flag set it removes the login
// entry and creates nothing. Fails (Timeout) when no sound server answers
// within login_server_wait, else with the first cable's failure (the other
// is still tried). `package_folder` holds the speak cable's package.
Status restore_cables_at_login(const Environment& environment, const std::filesystem::path& package_folder);

}  // namespace kelvra::driver_setup
