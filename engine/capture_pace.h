#pragma once

#include <chrono>
#include <optional>

#include "engine/stale_capture_gate.h"

namespace kelvra::engine {

// Blocks that reach the loop this close after the one before came in the
// same go: one graph cycle, fragment or burst of the capture.
inline constexpr std::chrono::milliseconds capture_bunch_gap{10};
// How far back the capture's bunches set its period: at least this long,
// at most twice. Longer than the longest bunch that keeps time (the age
// bound), so a bursty source's next burst always finds the last one
// remembered; short enough that a thaw's burst sets the period only for a
// few seconds, not for the rest of the meeting.
inline constexpr std::chrono::steady_clock::duration capture_pace_memory = stale_capture_age;

// How one capture stream hands its audio on, as the drive loop takes it: in
// bunches (a PipeWire graph cycle of up to 8,192 frames, a PulseAudio
// fragment, a bursty source's seconds), each about its own length after
// the one before. Until the next bunch is later than the longest of the
// recent ones, the capture keeps time and needs no silence in its place.
struct CapturePace {
  std::optional<CaptureTime> last_arrival = std::nullopt;
  std::chrono::steady_clock::duration bunch{0};   // audio of the bunch under way
  std::chrono::steady_clock::duration period{0};  // the longest recent bunch, at most stale_capture_age
  // The longest bunch of the memory span begun at span_start, and of the
  // span before it.
  CaptureTime span_start{};
  std::chrono::steady_clock::duration longest_in_span{0};
  std::chrono::steady_clock::duration longest_in_span_before{0};
};

// A block taken at `now`, of which `admitted` went on to the service (zero
// for a block the stale gate dropped: held audio is not the capture's pace,
// but it still arrived, so no silence is due while it comes).
void note_capture_arrival(CapturePace& pace, std::chrono::steady_clock::duration admitted, CaptureTime now);

// From when the capture is late by more than its period and one `tick` of
// grace (the loop looks at it on that grid): silence may stand in for it
// from then. None before the stream's first block.
std::optional<CaptureTime> capture_overdue_at(const CapturePace& pace, std::chrono::steady_clock::duration tick);

}  // namespace kelvra::engine
