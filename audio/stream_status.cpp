/*
 * Gives each stream state its fixed lower-case text; a value outside the enum reads as "error",
 * and the returned literals need no freeing.
 */
#include "audio/stream_status.h"

namespace kelvra::audio {

const char* stream_state_text(StreamState state) {
  switch (state) {
    case StreamState::Created: return "created";
    case StreamState::Started: return "started";
    case StreamState::Stopped: return "stopped";
    case StreamState::Error: return "error";
    case StreamState::Drained: return "drained";
    case StreamState::DeviceChanged: return "device-changed";
    case StreamState::Paused: return "paused";
  }
  return "error";
}

}  // namespace kelvra::audio
