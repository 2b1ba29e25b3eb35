/*
 * Remembers in the settings which cables the user has installed and loads a remembered one again
 * when the sound server reports it as not installed. The keeper's thread gets a watch of the
 * server, runs restore_installed_cables, counts the restore, calls the callback, then polls the
 * watch until it is lost and begins again. The settings mutex guards the flags and is released
 * before detection and loading; the keeper's own mutex guards just its stop flag and counter.
 */
#include "app/devices/installed_cables.h"

#include "app/devices/hifi_cable_creation.h"
#include "audio-routing/cable_detection.h"
#include "base/log.h"
#include "base/thread_name.h"

namespace kelvra::app::devices {

namespace {

using audio_routing::CableStatusKind;

// A server that has just come back may not list its devices yet; a refusal
// (a cable present but unhealthy, a failed setup program) is not retried.
constexpr int restore_attempts = 5;

// Returns a reference into the record passed in, so one helper both reads the shared settings and
// sets the flag in a copy. For the shared record the caller must hold its mutex.
bool& installed_flag(store::Settings& settings, InstalledCable cable) {
  return cable == InstalledCable::Virtual ? settings.virtual_cable_installed : settings.hifi_cable_installed;
}

const char* cable_name(InstalledCable cable) { return cable == InstalledCable::Virtual ? "virtual" : "hifi"; }

void keep_login_entry(const platform::CableAutostart& autostart, bool virtual_installed, bool hifi_installed) {
  if (Status kept = platform::keep_cable_autostart(autostart, virtual_installed, hifi_installed); !kept) {
    log::failure("KELVRA_CABLES login entry: {}", kept.error().user_text);
  }
}

Status restore_cable(const InstalledCablesContext& context, InstalledCable cable) {
  log::status("KELVRA_CABLES loading the installed {} cable again", cable_name(cable));
  if (cable == InstalledCable::Virtual) return install_virtual_driver(context.install);
  if (Status created = create_hifi_cable(*context.server); !created) return created;
  return reconcile_cable_routes(context.install);
}

}  // namespace

std::mutex& cable_installation_mutex(InstalledCable cable) {
  static std::mutex installing_virtual;
  static std::mutex installing_hifi;
  return cable == InstalledCable::Virtual ? installing_virtual : installing_hifi;
}

Status remember_installed_cable(store::SharedSettings& settings, store::SettingsStore& store, InstalledCable cable,
                                const platform::CableAutostart* autostart) {
  std::lock_guard lock(settings.mutex);
  if (!installed_flag(settings.settings, cable)) {
    // The mutex stays held from this copy until the move back, so no change made under it in
    // between can be overwritten. If the save fails, the shared flag is still unset and a later
    // call tries to save again.
    store::Settings copy = settings.settings;
    installed_flag(copy, cable) = true;
    if (Status saved = store.save_settings(copy); !saved) return saved;
    settings.settings = std::move(copy);
  }
  if (autostart) {
    keep_login_entry(*autostart, settings.settings.virtual_cable_installed, settings.settings.hifi_cable_installed);
  }
  return {};
}

Status restore_installed_cables(const InstalledCablesContext& context) {
  // Index 0 is Virtual and 1 is HiFi, the values the enum gives them; the loop below casts the
  // cable to this index, so reordering the enum would mix up both arrays.
  bool wanted[2];
  {
    std::lock_guard lock(context.install.settings->mutex);
    wanted[0] = context.install.settings->settings.virtual_cable_installed;
    wanted[1] = context.install.settings->settings.hifi_cable_installed;
  }
  if (context.install.autostart) keep_login_entry(*context.install.autostart, wanted[0], wanted[1]);
  if (!wanted[0] && !wanted[1]) return {};
  auto detection =
      audio_routing::detect_windows_cables(context.install.routing.cables, context.install.routing.controllers);
  if (!detection) return fail(std::move(detection).error());
  const bool missing[2] = {detection->vb_cable.kind == CableStatusKind::NotInstalled,
                           detection->hifi_cable.kind == CableStatusKind::NotInstalled};
  Status first;
  for (const InstalledCable cable : {InstalledCable::Virtual, InstalledCable::HiFi}) {
    const auto at = static_cast<std::size_t>(cable);
    if (!wanted[at] || !missing[at]) continue;
    // Only the first failure is kept: if both cables fail, the error of Virtual is returned and
    // that of HiFi is dropped.
    if (Status restored = restore_cable(context, cable); !restored && first) first = std::move(restored);
  }
  return first;
}

InstalledCablesKeeper::InstalledCablesKeeper(InstalledCablesContext context)
    : context_(std::move(context)), thread_([this] { run(); }) {}

InstalledCablesKeeper::~InstalledCablesKeeper() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that the thread cannot test the flag, miss this change and then sleep
    // through the notification. The lock is released before the join, because the thread needs the
    // same mutex to leave its wait.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::uint64_t InstalledCablesKeeper::restores() const {
  std::lock_guard lock(mutex_);
  return restores_;
}

bool InstalledCablesKeeper::wait(std::chrono::milliseconds period) {
  std::unique_lock lock(mutex_);
  // wait_for returns the predicate's value, so true here means that the period passed without a
  // stop. A period of zero merely checks the flag.
  return !wake_.wait_for(lock, period, [this] { return stopping_; });
}

void InstalledCablesKeeper::run() {
  set_current_thread_name("kelvra-cables");
  for (;;) {
    if (!wait(std::chrono::milliseconds::zero())) return;
    // A new watch is a new connection: the first server, or one that came
    // back (with none of the cables a server restart took along).
    const std::shared_ptr<audio::DeviceChanges> watch = context_.watch_server();
    if (!watch) {
      if (!wait(context_.server_retry)) return;
      continue;
    }
    // Each attempt detects the cables afresh, so one loaded by an earlier attempt is not loaded
    // twice. With the default retry of two seconds, five failures include four waits, about eight
    // seconds. After giving up, the restore is still counted and the callback still runs.
    for (int attempt = 1;; ++attempt) {
      Status restored = restore_installed_cables(context_);
      if (restored) break;
      log::failure("KELVRA_CABLES {}", restored.error().user_text);
      if (restored.error().kind == ErrorKind::Refused || attempt == restore_attempts) break;
      if (!wait(context_.server_retry)) return;
    }
    {
      std::lock_guard lock(mutex_);
      ++restores_;
    }
    if (context_.restored) context_.restored();
    // Changes in the count start no restore; just the loss of the watch leads back to the outer
    // loop.
    while (watch->count()) {
      if (!wait(context_.watch_poll)) return;
    }
  }
}

}  // namespace kelvra::app::devices
