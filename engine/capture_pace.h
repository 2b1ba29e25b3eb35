#pragma once

#include <chrono>
#include <optional>

#include "engine/stale_capture_gate.h"

namespace kelvra::engine {

// Blocks that reach the loop this close after the one before came in the
// same go: one graph cycle, fragment or burst of the capture.
inline constexpr std::chrono::milliseconds capture_bunch_gap{10};

// How one capture stream hands its audio on, as the drive loop takes it: in
// bunches (a PipeWire graph cycle of up to 8,192 frames, a PulseAudio
// fragment, a bursty source's seconds), each about its own length after
// the one before. Until the next bunch is later than the longest so far,
// the capture keeps time and needs no silence in its place.
struct CapturePace {
  std::optional<CaptureTime> last_arrival = std::nullopt;
  std::chrono::steady_clock::duration bunch{0};   // audio of the bunch under way
  std::chrono::steady_clock::duration period{0};  // the longest bunch, at most stale_capture_age
};

// A block of `length` taken at `now`.
void note_capture_arrival(CapturePace& pace, std::chrono::steady_clock::duration length, CaptureTime now);

// From when the capture is late by more than its period and one `tick` of
// grace (the loop looks at it on that grid): silence may stand in for it
// from then. None before the stream's first block.
std::optional<CaptureTime> capture_overdue_at(const CapturePace& pace, std::chrono::steady_clock::duration tick);

}  // namespace kelvra::engine
