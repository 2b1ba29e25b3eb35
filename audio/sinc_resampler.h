#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra::audio {

// Band-limited sample-rate converter with a fixed input size per step: a
// 64-tap sinc, cut off at 0.9 of the lower rate's Nyquist frequency and
// shaped by a squared Blackman-Harris window, sampled 128 times per input
// sample and interpolated linearly between table points.
//
// The output position advances by exactly input rate / output rate input
// frames per output frame, kept as a fraction, so a long stream never
// drifts. When the rates give at most 1024 distinct output phases (all common
// device rates do), the interpolated kernel of each phase is made once at
// construction instead of per output frame. The output lags the input by half the filter (32 input frames);
// every full step yields about chunk_frames × ratio frames, silence included.
//
// Not thread-safe; one stream of audio per converter. Construction allocates,
// process() does not once the output vector has room.
class SincResampler {
 public:
  static constexpr std::size_t taps = 64;
  static constexpr std::size_t oversampling = 128;
  static constexpr double cutoff = 0.9;

  // Both rates and chunk_frames and channels at least 1 (checked by the caller).
  SincResampler(std::uint32_t input_rate, std::uint32_t output_rate, std::size_t chunk_frames,
                std::size_t channels);

  std::size_t chunk_frames() const { return chunk_frames_; }
  std::size_t channels() const { return channels_; }

  // Converts one step: exactly chunk_frames() × channels() interleaved
  // samples in, the ready interleaved output frames appended to `output`.
  // Returns the number of frames appended.
  std::size_t process(std::span<const float> interleaved, std::vector<float>& output);

  // The frames the next `steps` calls of process() will append, together.
  std::size_t frames_in_next_steps(std::size_t steps) const;

 private:
  // Input frames kept from the previous steps: the filter reaches 31 frames
  // back and 32 ahead of the output position.
  static constexpr std::size_t history = taps;

  std::size_t chunk_frames_;
  std::size_t channels_;
  std::uint64_t step_whole_;     // whole input frames per output frame
  std::uint64_t step_fraction_;  // and the rest, in units of 1 / phases_
  std::uint64_t phases_;         // output rate / gcd(rates)
  // Position of the next output frame in the channel buffers: whole frame and
  // fraction (in units of 1 / phases_).
  std::size_t position_whole_ = history;
  std::uint64_t position_fraction_ = 0;

  // Either one ready kernel per output phase (when the rates give few
  // phases), or the oversampled table (oversampling + 1 rows) to interpolate.
  bool per_phase_kernels_ = false;
  std::vector<float> kernels_;
  // One buffer per channel: history followed by the current step's input.
  std::vector<std::vector<float>> buffers_;
};

// The inner loops process() can run on this CPU, by instruction set, best
// first ("avx512", "avx2", "portable"); the best is used unless a test picks
// another with use_sinc_resampler_loop (an unknown name changes nothing).
std::vector<std::string> sinc_resampler_loops();
void use_sinc_resampler_loop(std::string_view name);

}  // namespace kelvra::audio
