#pragma once

#include <chrono>
#include <optional>

namespace kelvra::engine {

// A sound server that thaws after a freeze hands on at once what a capture
// held meanwhile: seconds of audio, all of it past. The service would take
// it as live speech and the provider's input would overflow, so such audio
// is dropped before the provider.
//
// Older than this by its capture time: past the capture's own latency (four
// 80 ms fragments on PulseAudio, a graph cycle of at most 170 ms on
// PipeWire) and the loop's batching many times over, and too late to be
// interpreted live. It also covers a capture channel (128 blocks of 20 ms)
// that waited behind a stalled loop.
inline constexpr std::chrono::milliseconds stale_capture_age{2000};
// Audio may arrive this far ahead of real time: a late fragment and its
// catch-up, or a scheduling stall of the capture thread, never come near
// it. After a freeze at most this much of the held audio passes.
inline constexpr std::chrono::milliseconds capture_burst_allowance{1000};
// A capture that catches up hands its held audio on in several bursts; the
// drops count as one stretch until this much has gone on without one.
inline constexpr std::chrono::milliseconds drop_stretch_quiet{5000};

using CaptureTime = std::chrono::steady_clock::time_point;

// One capture stream's account of how far its audio ran ahead of real time.
struct StaleCaptureGate {
  std::optional<CaptureTime> last_stamp = std::nullopt;
  std::chrono::steady_clock::duration credit = capture_burst_allowance;  // audio that may still come early
  std::chrono::steady_clock::duration dropped{0};                        // not told yet
  std::chrono::steady_clock::duration admitted_since_drop{0};
};

// Whether a block of `length` captured at `captured_at` goes on at `now`:
// not older than stale_capture_age, and not beyond the allowance ahead of
// the real time its stamps have moved (with 1 % for clocks that drift).
// A dropped block adds its length to `dropped`.
bool admit_captured_block(StaleCaptureGate& gate, CaptureTime captured_at, std::chrono::steady_clock::duration length,
                          CaptureTime now);

// The length of a dropped stretch once drop_stretch_quiet of audio has
// gone on after it; zero before, or when nothing was dropped.
std::chrono::steady_clock::duration ended_drop_stretch(StaleCaptureGate& gate);

// Whatever was dropped and not told yet, as the run ends.
std::chrono::steady_clock::duration take_dropped_stretch(StaleCaptureGate& gate);

}  // namespace kelvra::engine
