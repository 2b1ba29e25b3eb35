#pragma once

#include <string>

#include "app/store/settings.h"
#include "app/store/settings_store.h"
#include "audio-routing/audio_routing.h"
#include "base/result.h"

namespace kelvra::app {

// Detects both cables again, then reconciles, saves and installs the routes
// in force (effective_audio_routes). The caller holds the settings lock.
// Fails with the detection's or the save's text. Blocks for the detection.
Status redetect_and_apply_routes(Settings& settings, SettingsStore& store, const audio_routing::AudioRouting& routing);

// The audio choices a deferred start compares to tell a changed device
// choice: a compact JSON array of the routes (an object), the listen source,
// the microphone, the listen output, the service, the access mode and the
// translation node ("auto", "shanghai" or "singapore").
std::string audio_preferences_signature(const Settings& settings);

}  // namespace kelvra::app
