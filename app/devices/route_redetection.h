#pragma once

#include <string>

#include "app/store/settings.h"

namespace kelvra::app::devices {

// The audio choices a deferred start compares to tell a changed device
// choice: a compact JSON array of the routes (an object), the listen source,
// the microphone, the listen output, the service, the access mode and the
// translation node ("auto", "shanghai" or "singapore").
std::string audio_preferences_signature(const store::Settings& settings);

}  // namespace kelvra::app::devices
