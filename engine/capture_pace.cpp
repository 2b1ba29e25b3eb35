#include "engine/capture_pace.h"

#include <algorithm>

#include "providers/frame_wait.h"

namespace kelvra::engine {

// The session writer fills with silence of its own only after a quiet this
// long: never between the bunches the loop waits for.
static_assert(stale_capture_age <= providers::longest_capture_wait);

void note_capture_arrival(CapturePace& pace, std::chrono::steady_clock::duration length, CaptureTime now) {
  const bool same_bunch = pace.last_arrival && now - *pace.last_arrival <= capture_bunch_gap;
  pace.bunch = same_bunch ? pace.bunch + length : length;
  // Audio that waited longer than the age bound is dropped as stale: a
  // longer wait is never the capture keeping time.
  pace.period = std::max<std::chrono::steady_clock::duration>(
      pace.period, std::min<std::chrono::steady_clock::duration>(pace.bunch, stale_capture_age));
  pace.last_arrival = now;
}

std::optional<CaptureTime> capture_overdue_at(const CapturePace& pace, std::chrono::steady_clock::duration tick) {
  if (!pace.last_arrival) return std::nullopt;
  return *pace.last_arrival + pace.period + tick;
}

}  // namespace kelvra::engine
