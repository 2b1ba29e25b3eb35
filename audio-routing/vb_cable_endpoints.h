#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audio-routing/windows_audio_routes.h"
#include "audio/audio_device.h"
#include "base/result.h"

namespace kelvra::audio_routing {

// Recognises a freshly installed VB-CABLE by its endpoint names: the name
// ends with "(VB-Audio Virtual Cable)", is not a 16-channel variant, and is
// not the other end's name ("CABLE Output" is not an output, "CABLE Input"
// not an input).
bool is_vb_cable_endpoint(const audio::AudioDevice& record, audio::StreamDirection direction);

// The one matching id, nothing, or "Multiple VB-CABLE endpoints match;
// reconnect the intended cable".
Result<std::optional<std::string>> find_vb_cable_endpoint(const std::vector<audio::AudioDevice>& records,
                                                          audio::StreamDirection direction);

// Speak routes from the output and the input found; nothing when either is
// missing; the first lookup's error.
Result<std::optional<WindowsAudioRoutes>> find_cable_endpoints(const std::vector<audio::AudioDevice>& records);

}  // namespace kelvra::audio_routing
