#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/devices/virtual_driver_install.h"
#include "app/store/settings_store.h"
#include "app/store/shared_settings.h"
#include "audio/device_changes.h"
#include "base/result.h"
#include "platform/linux/pulse_client.h"

namespace kelvra::app::devices {

// The virtual cables live only as long as the sound server; once the user
// has installed one, the program loads it again whenever a server lacks it,
// as a driver would stay installed.
enum class InstalledCable { Virtual, HiFi };

// Held by every installation of the cable in this process, the window's and
// the keeper's, so one waits for the other's setup program and its
// endpoints; across programs the cable's check and load take a lock file
// too (driver_setup::load_cable). One per cable: the Hi-Fi Cable is
// created on the UI thread, which must not wait for the virtual cable's
// setup program.
std::mutex& cable_installation_mutex(InstalledCable cable);

// Notes in settings.toml that the user has installed the cable; the shared
// record changes only once the save succeeded. Nothing is written when the
// flag is set already. Then writes the login entry that brings the cables
// back while the program is closed (`autostart`, when given); its failure
// is logged, the flag stays.
Status remember_installed_cable(store::SharedSettings& settings, store::SettingsStore& store, InstalledCable cable,
                                const platform::CableAutostart* autostart);

struct InstalledCablesContext {
  DriverInstallContext install;  // the virtual cable's setup program and the routes it reconciles
  std::shared_ptr<const platform::PulseClient> server;  // where the Hi-Fi Cable is created
  // A watch of the sound server; none while no server answers.
  std::function<std::shared_ptr<audio::DeviceChanges>()> watch_server = [] {
    return audio::watch_pulse_device_changes();
  };
  // How often a lost watch is noticed, and a missing server looked for again.
  std::chrono::milliseconds watch_poll = std::chrono::seconds(1);
  std::chrono::milliseconds server_retry = std::chrono::seconds(2);
  // After each restore (a server reached, a cable loaded or not), on the
  // keeper's thread: what the window shows of the cables was read before.
  std::function<void()> restored{};
};

// Loads each cable whose flag is set and which the server lacks, through
// the window's own installation calls: a cable that is present, healthy or
// not, is left alone, and nothing else on the server is touched. First
// brings the login entry in line with the flags (written while one is set,
// removed when neither is). Blocks for the server and the setup program;
// any thread but the UI's. Fails with the first failure; the other cable is
// still tried.
Status restore_installed_cables(const InstalledCablesContext& context);

// The thread "kelvra-cables": restores the installed cables each time it
// reaches a sound server, at start and after the server came back.
// Destroying it stops the thread and waits for a restore under way.
class InstalledCablesKeeper {
 public:
  explicit InstalledCablesKeeper(InstalledCablesContext context);
  ~InstalledCablesKeeper();
  InstalledCablesKeeper(const InstalledCablesKeeper&) = delete;
  InstalledCablesKeeper& operator=(const InstalledCablesKeeper&) = delete;

  // Restores done so far (each connection to a server counts one); for tests.
  std::uint64_t restores() const;

 private:
  void run();
  // False once stopping; waits at most `period`.
  bool wait(std::chrono::milliseconds period);

  const InstalledCablesContext context_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::uint64_t restores_ = 0;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace kelvra::app::devices
