/*
 * Cuts audio into fixed steps for the sinc converter, which is given a whole step at a time.
 * resample_chunk takes exactly one step, while resample_interleaved accepts mono pieces of varying
 * length and carries the remainder to the next call in the caller's buffer. That buffer and the
 * converter slot belong together: whenever one is dropped, so is the other.
 */
#include "audio/resampler.h"

#include <algorithm>

#include <fmt/format.h>

namespace kelvra::audio {
namespace {

// 44,100 Hz gives 441 frames and 11,025 Hz gives 110; rates below 100 would give 0, hence the
// minimum of 1.
std::size_t chunk_frames_for(std::uint32_t input_rate) {
  return std::max<std::size_t>(input_rate / 100, 1);
}

}  // namespace

Result<ResamplerState> make_resampler(std::uint32_t input_rate, std::uint32_t output_rate,
                                      std::size_t channels) {
  if (input_rate == 0 || output_rate == 0 || channels == 0) {
    return fail(ErrorKind::InvalidInput, fmt::format("sample rate {} != {}", input_rate, output_rate));
  }
  const std::size_t chunk_frames = chunk_frames_for(input_rate);
  return ResamplerState{SincResampler(input_rate, output_rate, chunk_frames, channels), chunk_frames,
                        channels, input_rate, output_rate};
}

Result<std::vector<float>> resample_chunk(ResamplerState& state, std::span<const float> samples) {
  if (samples.size() != state.chunk_frames * state.channels) {
    return fail(ErrorKind::InvalidInput,
                fmt::format("expected {} frames x {} channels, got {} samples", state.chunk_frames,
                            state.channels, samples.size()));
  }
  std::vector<float> output;
  state.converter.process(samples, output);
  return output;
}

std::vector<float> resample_interleaved(std::optional<ResamplerState>& slot,
                                        std::vector<float>& pending, std::span<const float> input,
                                        std::uint32_t input_rate, std::uint32_t output_rate) {
  input_rate = std::max<std::uint32_t>(input_rate, 1);
  output_rate = std::max<std::uint32_t>(output_rate, 1);
  if (input_rate == output_rate) {
    slot.reset();
    pending.clear();
    return std::vector<float>(input.begin(), input.end());
  }
  if (!slot || slot->input_rate != input_rate || slot->output_rate != output_rate) {
    slot.reset();
    pending.clear();
    auto made = make_resampler(input_rate, output_rate, 1);
    if (!made) return {};
    slot.emplace(std::move(made).value());
  }

  // Steps are taken straight from the input where possible; only a step that
  // starts in `pending` is put together there first.
  SincResampler& converter = slot->converter;
  const std::size_t chunk = slot->chunk_frames;
  std::vector<float> output;
  // An estimate that spares reallocations: 1,000 frames from 48,000 to 24,000 Hz make 2 steps of
  // 242 reserved samples each.
  output.reserve((pending.size() + input.size()) / chunk * (output_rate / 100 + 2));
  if (!pending.empty()) {
    // At least 1, because pending is left shorter than a step by every call. With 40 of 480 frames
    // pending, 440 are missing: an input of 300 only grows pending to 340, while one of 500
    // completes the step and leaves 60.
    const std::size_t missing = chunk - pending.size();
    if (input.size() < missing) {
      pending.insert(pending.end(), input.begin(), input.end());
      return output;
    }
    pending.insert(pending.end(), input.begin(), input.begin() + static_cast<std::ptrdiff_t>(missing));
    converter.process(pending, output);
    pending.clear();
    input = input.subspan(missing);
  }
  while (input.size() >= chunk) {
    converter.process(input.first(chunk), output);
    input = input.subspan(chunk);
  }
  // Fewer than a step remain here, which upholds the rule that `missing` relies on.
  pending.assign(input.begin(), input.end());
  return output;
}

}  // namespace kelvra::audio
