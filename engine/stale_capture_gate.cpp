#include "engine/stale_capture_gate.h"

#include <algorithm>
#include <utility>

#include "audio/capture_writer.h"

namespace kelvra::engine {

// A burst the gate passes whole is one the capture's ring holds whole.
static_assert(stale_capture_age <= audio::capture_ring_span);

namespace {

using Duration = std::chrono::steady_clock::duration;

// How far behind real time the service may have been given this stream: a
// bursty capture's wait, or a gap, counts only up to what a burst of
// fresh audio can fill.
constexpr Duration fed_lag_limit = stale_capture_age - capture_burst_allowance;

CaptureTime fed_point(const StaleCaptureGate& gate, CaptureTime now) {
  const CaptureTime earliest = now - fed_lag_limit;
  return gate.fed_until ? std::max(*gate.fed_until, earliest) : earliest;
}

}  // namespace

bool admit_captured_block(StaleCaptureGate& gate, CaptureTime captured_at, Duration length, CaptureTime now) {
  const CaptureTime fed = fed_point(gate, now);
  const Duration counted = length - length / 100;
  const bool fresh = now - captured_at <= stale_capture_age;
  const bool ahead = fed + counted > now + capture_burst_allowance;
  if (!fresh || ahead) {
    gate.fed_until = fed;
    gate.dropped += length;
    gate.admitted_since_drop = Duration::zero();
    return false;
  }
  gate.fed_until = fed + counted;
  gate.admitted_since_drop += length;
  return true;
}

Duration ended_drop_stretch(StaleCaptureGate& gate) {
  if (gate.admitted_since_drop < drop_stretch_quiet) return Duration::zero();
  return take_dropped_stretch(gate);
}

Duration take_dropped_stretch(StaleCaptureGate& gate) {
  return std::exchange(gate.dropped, Duration::zero());
}

}  // namespace kelvra::engine
