#pragma once

#include <chrono>
#include <optional>

namespace kelvra::engine {

// A sound server that thaws after a freeze hands on at once what a capture
// held meanwhile: seconds of audio, all of it past, while silence already
// stood in for that time. The service would take it as live speech and the
// provider's input would overflow, so such audio is dropped before the
// provider.
//
// Older than this by its capture time: past the capture's own latency (four
// 80 ms fragments on PulseAudio, a graph cycle of at most 170 ms on
// PipeWire) and the loop's batching many times over, and too late to be
// interpreted live. It also covers a capture channel (128 blocks of 20 ms)
// that waited behind a stalled loop. A burst of fresh audio up to this
// long passes whole.
inline constexpr std::chrono::milliseconds stale_capture_age{2000};
// A stream's audio may reach the service this far ahead of the real time
// it stands for: a late fragment and its catch-up, or a scheduling stall of
// the capture thread, never come near it. Silence sent while the capture
// was late is not counted: a fresh burst that then fills the gap passes
// whole up to the age bound, and after a freeze at most the age bound of
// the held audio passes.
inline constexpr std::chrono::milliseconds capture_burst_allowance{1000};
// A capture that catches up hands its held audio on in several bursts; the
// drops count as one stretch until this much has gone on without one.
inline constexpr std::chrono::milliseconds drop_stretch_quiet{5000};

using CaptureTime = std::chrono::steady_clock::time_point;

// One capture stream's account of the real time its audio has given the
// service. Counted by the audio's own length, not by its stamps: a capture
// that hands held audio on in pieces stamps each as it comes, so the stamps
// of a burst hardly move.
struct StaleCaptureGate {
  std::optional<CaptureTime> fed_until = std::nullopt;  // none before the stream's first block
  std::chrono::steady_clock::duration dropped{0};       // not told yet
  std::chrono::steady_clock::duration admitted_since_drop{0};
};

// Whether a block of `length` captured at `captured_at` goes on at `now`:
// not older than stale_capture_age, and not beyond the allowance ahead of
// real time (counted 1 % short, for clocks that drift). What the service
// has been given falls behind real time by at most the age bound less the
// allowance, so a fresh burst of up to the age bound passes whole. A
// dropped block adds its length to `dropped`.
bool admit_captured_block(StaleCaptureGate& gate, CaptureTime captured_at, std::chrono::steady_clock::duration length,
                          CaptureTime now);

// The length of a dropped stretch once drop_stretch_quiet of audio has
// gone on after it; zero before, or when nothing was dropped.
std::chrono::steady_clock::duration ended_drop_stretch(StaleCaptureGate& gate);

// Whatever was dropped and not told yet, as the run ends.
std::chrono::steady_clock::duration take_dropped_stretch(StaleCaptureGate& gate);

}  // namespace kelvra::engine
