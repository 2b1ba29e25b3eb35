#include "engine/capture_pace.h"

#include <algorithm>

#include "providers/frame_wait.h"

namespace kelvra::engine {

// The session writer fills with silence of its own only after a quiet this
// long: never between the bunches the loop waits for.
static_assert(stale_capture_age <= providers::longest_capture_wait);

void note_capture_arrival(CapturePace& pace, std::chrono::steady_clock::duration admitted, CaptureTime now) {
  using Duration = std::chrono::steady_clock::duration;
  const bool same_bunch = pace.last_arrival && now - *pace.last_arrival <= capture_bunch_gap;
  pace.bunch = same_bunch ? pace.bunch + admitted : admitted;
  if (!pace.last_arrival || now - pace.span_start >= capture_pace_memory) {
    const bool span_ended_recently = pace.last_arrival && now - pace.span_start < 2 * capture_pace_memory;
    pace.longest_in_span_before = span_ended_recently ? pace.longest_in_span : Duration::zero();
    pace.longest_in_span = Duration::zero();
    pace.span_start = now;
  }
  // Audio that waited longer than the age bound is dropped as stale: a
  // longer wait is never the capture keeping time.
  pace.longest_in_span = std::max(pace.longest_in_span, std::min<Duration>(pace.bunch, stale_capture_age));
  pace.period = std::max(pace.longest_in_span, pace.longest_in_span_before);
  pace.last_arrival = now;
}

std::optional<CaptureTime> capture_overdue_at(const CapturePace& pace, std::chrono::steady_clock::duration tick) {
  if (!pace.last_arrival) return std::nullopt;
  return *pace.last_arrival + pace.period + tick;
}

}  // namespace kelvra::engine
