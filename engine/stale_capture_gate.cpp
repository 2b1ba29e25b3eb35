#include "engine/stale_capture_gate.h"

#include <algorithm>
#include <utility>

namespace kelvra::engine {

bool admit_captured_block(StaleCaptureGate& gate, CaptureTime captured_at, std::chrono::steady_clock::duration length,
                          CaptureTime now) {
  if (gate.last_stamp && captured_at > *gate.last_stamp) {
    const auto moved = captured_at - *gate.last_stamp;
    gate.credit = std::min<std::chrono::steady_clock::duration>(gate.credit + moved + moved / 100,
                                                                capture_burst_allowance);
  }
  if (!gate.last_stamp || captured_at > *gate.last_stamp) gate.last_stamp = captured_at;
  const bool fresh = now - captured_at <= stale_capture_age;
  if (!fresh || gate.credit < length) {
    gate.dropped += length;
    gate.admitted_since_drop = std::chrono::steady_clock::duration::zero();
    return false;
  }
  gate.credit -= length;
  gate.admitted_since_drop += length;
  return true;
}

std::chrono::steady_clock::duration ended_drop_stretch(StaleCaptureGate& gate) {
  if (gate.admitted_since_drop < drop_stretch_quiet) return std::chrono::steady_clock::duration::zero();
  return take_dropped_stretch(gate);
}

std::chrono::steady_clock::duration take_dropped_stretch(StaleCaptureGate& gate) {
  return std::exchange(gate.dropped, std::chrono::steady_clock::duration::zero());
}

}  // namespace kelvra::engine
