/*
 * Converts a stream of 16-bit mono samples piece by piece while keeping count of frames in and
 * out. Each feed updates both totals around a call to resample_interleaved, which keeps leftover
 * input in the clock's pending buffer. The drain compares the totals, pads that leftover with
 * silence and runs the converter until the missing frames exist. It also clears the stream state,
 * so the next feed starts a new stream.
 */
#include "audio/resample_clock.h"

#include <algorithm>
#include <limits>

namespace kelvra::audio {
namespace {

std::uint64_t saturating_add(std::uint64_t total, std::uint64_t more) {
  return more > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                  : total + more;
}

}  // namespace

ResampleClock new_resample_clock(std::uint32_t output_rate_hz) {
  ResampleClock clock;
  clock.output_rate_hz = std::max<std::uint32_t>(output_rate_hz, 1);
  return clock;
}

std::vector<float> resample_clock_feed(ResampleClock& clock, std::span<const std::int16_t> samples,
                                       std::uint32_t rate_hz) {
  // Keeps the stored rate at 1 or more, since the drain divides by it.
  rate_hz = std::max<std::uint32_t>(rate_hz, 1);
  if (!clock.input_active || clock.input_rate_hz != rate_hz) {
    clock.converter.reset();
    clock.pending.clear();
    clock.input_frames = 0;
    clock.output_frames = 0;
    clock.input_active = true;
    clock.input_rate_hz = rate_hz;
  }
  clock.input_frames = saturating_add(clock.input_frames, samples.size());
  std::vector<float> input(samples.size());
  std::transform(samples.begin(), samples.end(), input.begin(),
                 [](std::int16_t sample) { return static_cast<float>(sample) / 32768.0f; });
  std::vector<float> output =
      resample_interleaved(clock.converter, clock.pending, input, rate_hz, clock.output_rate_hz);
  clock.output_frames = saturating_add(clock.output_frames, output.size());
  return output;
}

Result<std::vector<float>> resample_clock_drain(ResampleClock& clock) {
  // Everything but the output rate is taken out up front, so every return below, failures
  // included, leaves the clock ready for a new stream.
  const bool input_active = std::exchange(clock.input_active, false);
  const std::uint32_t input_rate_hz = std::exchange(clock.input_rate_hz, 0);
  const std::uint64_t input_frames = std::exchange(clock.input_frames, 0);
  const std::uint64_t output_frames = std::exchange(clock.output_frames, 0);
  std::optional<ResamplerState> converter = std::exchange(clock.converter, std::nullopt);
  std::vector<float> pending = std::exchange(clock.pending, {});
  // At equal rates no converter exists, because each feed already returned all its input.
  if (!input_active || !converter) return std::vector<float>{};

  // A saturated 64-bit frame count times the output rate needs the wider type.
  const unsigned __int128 expected_wide =
      static_cast<unsigned __int128>(input_frames) * clock.output_rate_hz / input_rate_hz;
  if (expected_wide > std::numeric_limits<std::uint64_t>::max()) {
    return fail(ErrorKind::Internal, "finite output duration overflow");
  }
  const auto expected = static_cast<std::uint64_t>(expected_wide);
  if (output_frames >= expected) return std::vector<float>{};

  const std::uint64_t owed = expected - output_frames;
  const std::size_t chunk = converter->chunk_frames;
  // The resize below would cut off real input if pending held more than a step.
  if (pending.size() >= chunk) {
    return fail(ErrorKind::Internal, "pending resampler input exceeds a partial block");
  }
  // Going from 48,000 to 24,000 Hz, 1,000 input frames leave 40 pending after two steps of 480;
  // 440 zeros complete the third. Later rounds feed only zeros, to push out delayed output.
  pending.resize(chunk, 0.0f);
  std::vector<float> tail;
  tail.reserve(static_cast<std::size_t>(owed));
  while (tail.size() < owed) {
    auto produced = resample_chunk(*converter, pending);
    if (!produced) return fail(std::move(produced).error());
    if (produced->empty()) return fail(ErrorKind::Internal, "resampler made no progress while draining");
    const std::size_t take = std::min<std::size_t>(owed - tail.size(), produced->size());
    tail.insert(tail.end(), produced->begin(), produced->begin() + static_cast<std::ptrdiff_t>(take));
    std::fill(pending.begin(), pending.end(), 0.0f);
  }
  return tail;
}

}  // namespace kelvra::audio
