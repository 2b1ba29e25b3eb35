#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "audio/sinc_resampler.h"
#include "base/result.h"

namespace kelvra::audio {

// One stream of audio being converted from input_rate to output_rate, in
// fixed steps of 10 ms of input. Owned by one task or thread at a time.
struct ResamplerState {
  SincResampler converter;
  std::size_t chunk_frames;  // max(input_rate / 100, 1)
  std::size_t channels;
  std::uint32_t input_rate;
  std::uint32_t output_rate;
};

// Fails with InvalidInput "sample rate <in> != <out>" when a rate or the
// channel count is 0.
Result<ResamplerState> make_resampler(std::uint32_t input_rate, std::uint32_t output_rate,
                                      std::size_t channels);

// Converts exactly one step: chunk_frames × channels interleaved samples.
// Any other count fails with InvalidInput "expected <f> frames x <c>
// channels, got <n> samples" and leaves the state as it was.
Result<std::vector<float>> resample_chunk(ResamplerState& state, std::span<const float> samples);

// Converts mono audio handed over in pieces of any length. `pending` holds
// the input that does not yet fill a step; both it and `slot` belong to the
// caller and start empty. Equal rates pass the input through unchanged and
// drop any converter and pending input; a change of either rate starts a new
// converter (the old one's pending input and delayed output are lost). A rate
// of 0 is taken as 1. Never fails: a converter that cannot be made gives no
// output, and the next call tries again.
std::vector<float> resample_interleaved(std::optional<ResamplerState>& slot,
                                        std::vector<float>& pending, std::span<const float> input,
                                        std::uint32_t input_rate, std::uint32_t output_rate);

}  // namespace kelvra::audio
