#pragma once

#include <atomic>
#include <cstdint>

namespace kelvra::audio {

// Stopped, Error, Drained and DeviceChanged are final: nothing restarts a
// stream that reached one; its owner closes it and opens a new one. Paused
// is not: an output with nothing to play stops asking for audio and starts
// again, as the same stream, when audio comes.
enum class StreamState : std::uint8_t {
  Created = 0,
  Started = 1,
  Stopped = 2,
  Error = 3,
  Drained = 4,
  DeviceChanged = 5,
  Paused = 6,
};

// "created", "started", "stopped", "error", "drained", "device-changed", "paused".
const char* stream_state_text(StreamState state);
constexpr bool is_final_state(StreamState state) {
  return state >= StreamState::Stopped && state != StreamState::Paused;
}

// Shared by the stream's callbacks (which write it, lock-free), the audio
// control thread and the stream's handle (which only read it).
struct StreamStatus {
  std::atomic<std::uint64_t> requested_frames{0};  // asked for (output) or delivered (input)
  std::atomic<std::uint64_t> played_frames{0};     // taken from the playback queue
  std::atomic<std::uint64_t> callback_count{0};
  std::atomic<std::uint64_t> max_callback_us{0};  // only measured with diagnostics on
  std::atomic<StreamState> state{StreamState::Created};
};

}  // namespace kelvra::audio
