/*
 * Renders an optional text for log lines, keeping an absent text distinct from an empty one.
 */
#include "audio-routing/follower_status.h"

#include "audio/audio_device.h"

namespace kelvra::audio_routing {

std::string debug_text(const std::optional<std::string>& text) {
  if (!text) return "None";
  return "Some(" + audio::quote_text(*text) + ")";
}

}  // namespace kelvra::audio_routing
