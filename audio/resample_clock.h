#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "audio/resampler.h"
#include "base/result.h"

namespace kelvra::audio {

// The conversion state of one stream of 16-bit mono audio toward a fixed
// output rate. It counts the frames going in and coming out, so that the
// drain at the end of the stream yields exactly what the input still owes:
// all output of a stream together is its input length × output rate / input
// rate, whatever the converter's step size and delay. Every producer that
// turns 16-bit audio into a queue's output rate keeps one: the playback
// workers, the speak monitor's feed task, the clip audition and the reference
// recorder. Owned by one task at a time.
struct ResampleClock {
  std::vector<float> pending;  // input not yet converted, less than one step
  std::optional<ResamplerState> converter;
  bool input_active = false;
  std::uint32_t input_rate_hz = 0;
  std::uint64_t input_frames = 0;   // saturating
  std::uint64_t output_frames = 0;  // saturating
  std::uint32_t output_rate_hz = 1;
};

// An output rate of 0 is taken as 1.
ResampleClock new_resample_clock(std::uint32_t output_rate_hz);

// Converts `samples` (each divided by 32,768) from `rate_hz` to the clock's
// output rate; returns whatever output is ready, possibly nothing. A new input
// rate starts the stream over. Never fails.
std::vector<float> resample_clock_feed(ResampleClock& clock, std::span<const std::int16_t> samples,
                                       std::uint32_t rate_hz);

// Ends the stream: returns the output it still owes, zero-padding the last
// partial step and running the converter until that much exists. The clock is
// as new afterwards, whatever the result. Fails with Internal and one of
// "finite output duration overflow", "pending resampler input exceeds a
// partial block" or "resampler made no progress while draining".
Result<std::vector<float>> resample_clock_drain(ResampleClock& clock);

}  // namespace kelvra::audio
