#pragma once

#include "app/store/settings.h"
#include "app/store/settings_store.h"
#include "audio-routing/cable_detection.h"
#include "audio-routing/route_registry.h"
#include "base/result.h"

namespace kelvra::app::cable {

// Both run on the caller's thread with the settings lock held.

// Brings the saved cable routes, the listen source and the Hi-Fi default
// flags in line with a detection: a speak pair that follows detection (or
// was never set) takes the detected one, an empty listen pair takes the
// detected one, the Hi-Fi default is decided once Hi-Fi Cable is ready, and
// "meeting-bus" falls back to "system" without a usable Hi-Fi Cable. Saves
// only when one of those values changed; a failed save keeps the corrected
// values in memory and returns the save's text.
Status reconcile_configured_routes(store::Settings& settings, const audio_routing::WindowsCableDetection& detection,
                                   store::SettingsStore& store);

// Reconciles, then installs the routes in force: the saved speak pair, and
// the saved listen pair only while Hi-Fi Cable is ready and the saved pair is
// the detected one (else an empty listen pair).
Status effective_audio_routes(store::Settings& settings, const audio_routing::WindowsCableDetection& detection,
                              store::SettingsStore& store, audio_routing::WindowsRouteRegistry& routes);

}  // namespace kelvra::app::cable
