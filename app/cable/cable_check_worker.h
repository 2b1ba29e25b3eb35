#pragma once

#include <functional>
#include <memory>

#include "app/store/settings.h"
#include "app/store/settings_store.h"
#include "app/store/shared_settings.h"
#include "audio-routing/audio_routing.h"
#include "audio-routing/cable_signal_check.h"
#include "audio-routing/windows_audio_routes.h"
#include "base/result.h"

namespace kelvra::app::cable {

// What the cable workers reach: the routing (controller, routes in force,
// device tree; the process's, which last until it ends) and the settings
// with their lock.
struct CableWorkerContext {
  audio_routing::AudioRouting routing;
  std::shared_ptr<store::SharedSettings> settings;
  std::shared_ptr<store::SettingsStore> store;
  // The measurement; tests put in one that changes the devices meanwhile.
  std::function<Status(const audio_routing::AudioRouting&, const audio_routing::WindowsAudioRoutes&)> signal_check =
      audio_routing::run_cable_signal_check;
};

// Where a worker hands its outcome: the caller's closure posts it, with the
// values it wants back, to the UI thread.
using CableWorkerDone = std::function<void(Status)>;

inline constexpr std::string_view cables_not_ready_text =
    "Both cables must be ready; check driver status and sample rates";
inline constexpr std::string_view devices_changed_text = "Audio devices changed during the test; detect again";

// The cable check's worker body: detects, tests, detects again and, when
// nothing changed meanwhile, records under the settings lock that these
// endpoints passed (routes, automatic routes, signature), saves and makes
// the routes effective. A failed save leaves the signature empty in memory.
// Blocks for the whole test (about 5 s); ends by calling `done` once.
void cable_check_worker(const CableWorkerContext& context, const CableWorkerDone& done);

}  // namespace kelvra::app::cable
