/*
 * Brings the flagged cables back at login. The flags are read first; with none set, the login
 * entry goes and the server is never contacted. Otherwise the run waits for the server, then
 * restores the speak cable from its verified package and the listen cable from its built-in
 * definition, each on its own.
 */
#include "driver-setup/login_restore.h"

#include <thread>

#include "platform/linux/cable_autostart.h"
#include "audio-routing/cable_loading.h"
#include "audio-routing/hifi_cable_definition.h"
#include "driver-setup/driver_package.h"
#include "driver-setup/installed_cable_flags.h"
#include "driver-setup/vb_cable_install.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::driver_setup {
namespace {

Status wait_for_server(const platform::PulseClient& server) {
  const auto deadline = std::chrono::steady_clock::now() + login_server_wait;
  for (;;) {
    // Asked before the deadline is looked at, so the server gets at least one try, and one more
    // after the last sleep.
    if (server.check_connection()) return {};
    if (std::chrono::steady_clock::now() >= deadline) {
      return fail(ErrorKind::Timeout, "no sound server answered; the virtual devices were not created");
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

Status restore_speak_cable(const std::filesystem::path& package_folder, const platform::PulseClient& server) {
  // Verified only for this cable, so a damaged package does not keep the listen cable from being
  // restored.
  auto package = verify_driver_package(package_folder);
  if (!package) return fail(std::move(package.error()));
  auto loaded = install_vb_cable(*package, server);
  if (!loaded) return fail(std::move(loaded.error()));
  return {};
}

Status restore_listen_cable(const platform::PulseClient& server) {
  auto loaded = load_cable(hifi_cable_definition(), server, unhealthy_hifi_cable_text);
  if (!loaded) return fail(std::move(loaded.error()));
  return {};
}

}  // namespace

Status restore_cables_at_login(const Environment& environment, const std::filesystem::path& package_folder) {
  const InstalledCableFlags installed = read_installed_cable_flags(environment);
  if (!installed.virtual_cable && !installed.hifi_cable) {
    auto entry = platform::cable_autostart_entry_path(environment);
    // Without a path there is no entry to remove, which counts as success.
    if (!entry) return {};
    return platform::remove_cable_autostart(*entry);
  }
  const platform::PulseClient server;
  if (Status reached = wait_for_server(server); !reached) return reached;
  Status first;
  if (installed.virtual_cable) first = restore_speak_cable(package_folder, server);
  if (installed.hifi_cable) {
    // `first` is still true while nothing has failed. If both cables fail, it already holds the
    // speak cable's error and keeps it.
    if (Status made = restore_listen_cable(server); !made && first) first = std::move(made);
  }
  return first;
}

}  // namespace kelvra::driver_setup
