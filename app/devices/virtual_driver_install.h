#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/linux/cable_autostart.h"
#include "app/store/settings_store.h"
#include "app/store/shared_settings.h"
#include "audio-routing/audio_routing.h"
#include "base/result.h"
#include "base/timings.h"
#include "platform/running_program.h"

namespace kelvra::app::devices {

// What the virtual cable installation reaches. The routing and timings
// referenced are the process's start-up parts, which last until it ends.
struct DriverInstallContext {
  audio_routing::AudioRouting routing;
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<store::SettingsStore> store;
  // The running program's file; the setup program stands beside it.
  std::function<std::optional<std::filesystem::path>()> program_path = platform::running_program_path;
  const Timings& timings = Timings::defaults();
  // The login entry an installed cable gets; none: no entry is written.
  std::shared_ptr<const platform::CableAutostart> autostart{};
};

inline constexpr std::string_view setup_program_name = "kelvra-driver-setup";
// The setup program's "restart needed" exit code (its RestartRequired).
inline constexpr int setup_restart_status = 3;

// Installs the virtual microphone when detection finds it missing: runs the
// setup program beside this one (a plain child: no argument, no shell,
// nothing else inherited) and waits for it without a limit, then for the
// new endpoints, reconciling and saving the routes on each look. A cable
// that is present but not ready is never installed twice. Blocks; runs on
// a worker thread. Fails with the text the window shows. Once the cable is
// there, remembers that the user installed it (installed_cables.h).
Status install_virtual_driver(const DriverInstallContext& context);

// Detects the cables and reconciles and saves the routes to them, as an
// installation does once its endpoints appear. Blocks; fails with the
// detection's or the save's text.
Status reconcile_cable_routes(const DriverInstallContext& context);

}  // namespace kelvra::app::devices
