#include "audio/sinc_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

#include "base/check.h"

namespace kelvra::audio {
namespace {

constexpr std::size_t taps = SincResampler::taps;
constexpr std::size_t half_taps = taps / 2;

// Above this many output phases the ready kernels would take more memory
// (phases × 256 bytes) than they save; the table is interpolated per frame.
constexpr std::uint64_t max_per_phase_kernels = 1024;

double squared_blackman_harris(double distance) {
  // distance runs from -half_taps to +half_taps; the window spans all of it.
  const double x = 2.0 * std::numbers::pi * (distance + half_taps) / taps;
  const double window =
      0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) - 0.01168 * std::cos(3.0 * x);
  return window * window;
}

double windowed_sinc(double distance, double cutoff) {
  const double x = std::numbers::pi * cutoff * distance;
  const double sinc = x == 0.0 ? 1.0 : std::sin(x) / x;
  return cutoff * sinc * squared_blackman_harris(distance);
}

// Row r of the table weighs the input frames around an output that lies r /
// oversampling of a frame after its whole position. Tap j of a row belongs
// to the input frame (half_taps - 1 - j) frames before that whole position.
// Each row is scaled to a gain of exactly 1 at 0 Hz, so a constant signal
// stays constant at every phase.
std::vector<double> kernel_table(double cutoff) {
  const std::size_t rows = SincResampler::oversampling + 1;
  std::vector<double> table(rows * taps);
  for (std::size_t row = 0; row < rows; ++row) {
    const double offset = static_cast<double>(row) / SincResampler::oversampling;
    double* weights = table.data() + row * taps;
    double sum = 0.0;
    for (std::size_t j = 0; j < taps; ++j) {
      const double distance = static_cast<double>(half_taps) - 1.0 - static_cast<double>(j) + offset;
      weights[j] = windowed_sinc(distance, cutoff);
      sum += weights[j];
    }
    for (std::size_t j = 0; j < taps; ++j) weights[j] /= sum;
  }
  return table;
}

// Eight independent partial sums in two four-lane vectors, so the compiler
// keeps them in vector registers without reordering any single sum.
using Lanes = float __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Lanes load_lanes(const float* from) {
  Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

[[gnu::always_inline]] inline float dot_taps(const float* kernel, const float* input) {
  Lanes low = load_lanes(kernel) * load_lanes(input);
  Lanes high = load_lanes(kernel + 4) * load_lanes(input + 4);
  for (std::size_t j = 8; j < taps; j += 8) {
    low += load_lanes(kernel + j) * load_lanes(input + j);
    high += load_lanes(kernel + j + 4) * load_lanes(input + j + 4);
  }
  const Lanes sum = low + high;
  return (sum[0] + sum[2]) + (sum[1] + sum[3]);
}

}  // namespace

SincResampler::SincResampler(std::uint32_t input_rate, std::uint32_t output_rate,
                             std::size_t chunk_frames, std::size_t channels)
    : chunk_frames_(chunk_frames), channels_(channels) {
  KELVRA_CHECK(input_rate > 0 && output_rate > 0 && chunk_frames > 0 && channels > 0,
               "resampler configuration");
  const std::uint64_t divisor = std::gcd(input_rate, output_rate);
  const std::uint64_t input_units = input_rate / divisor;
  phases_ = output_rate / divisor;
  step_whole_ = input_units / phases_;
  step_fraction_ = input_units % phases_;

  const double ratio = static_cast<double>(output_rate) / input_rate;
  const std::vector<double> table = kernel_table(ratio < 1.0 ? cutoff * ratio : cutoff);
  per_phase_kernels_ = phases_ <= max_per_phase_kernels;
  if (per_phase_kernels_) {
    // The linear interpolation between table rows, done once per phase.
    kernels_.resize(phases_ * taps);
    for (std::uint64_t phase = 0; phase < phases_; ++phase) {
      const double position = static_cast<double>(phase) * oversampling / static_cast<double>(phases_);
      const auto row = static_cast<std::size_t>(position);
      const double weight = position - static_cast<double>(row);
      for (std::size_t j = 0; j < taps; ++j) {
        const double low = table[row * taps + j];
        const double high = table[(row + 1) * taps + j];
        kernels_[phase * taps + j] = static_cast<float>(low + (high - low) * weight);
      }
    }
  } else {
    kernels_.assign(table.begin(), table.end());
  }
  buffers_.assign(channels_, std::vector<float>(history + chunk_frames_, 0.0f));
}

float SincResampler::convolve(const float* window, std::uint64_t phase) const {
  if (per_phase_kernels_) return dot_taps(kernels_.data() + phase * taps, window);
  const double position = static_cast<double>(phase) * oversampling / static_cast<double>(phases_);
  const auto row = static_cast<std::size_t>(position);
  const auto weight = static_cast<float>(position - static_cast<double>(row));
  const float low = dot_taps(kernels_.data() + row * taps, window);
  const float high = dot_taps(kernels_.data() + (row + 1) * taps, window);
  return low + (high - low) * weight;
}

std::size_t SincResampler::process(std::span<const float> interleaved, std::vector<float>& output) {
  KELVRA_CHECK(interleaved.size() == chunk_frames_ * channels_, "resampler step size");
  for (std::size_t channel = 0; channel < channels_; ++channel) {
    float* buffer = buffers_[channel].data();
    if (channels_ == 1) {
      std::copy(interleaved.begin(), interleaved.end(), buffer + history);
    } else {
      for (std::size_t frame = 0; frame < chunk_frames_; ++frame) {
        buffer[history + frame] = interleaved[frame * channels_ + channel];
      }
    }
  }

  // The last frame whose filter window lies inside the buffer.
  const std::size_t last_whole = history + chunk_frames_ - half_taps - 1;
  std::size_t frames = 0;
  if (position_whole_ <= last_whole) {
    const std::uint64_t span_units =
        (last_whole - position_whole_) * phases_ + (phases_ - 1 - position_fraction_);
    const std::uint64_t step_units = step_whole_ * phases_ + step_fraction_;
    frames = static_cast<std::size_t>(span_units / step_units) + 1;
  }
  const std::size_t first = output.size();
  output.resize(first + frames * channels_);
  float* out = output.data() + first;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const std::size_t start = position_whole_ - (half_taps - 1);
    for (std::size_t channel = 0; channel < channels_; ++channel) {
      out[frame * channels_ + channel] = convolve(buffers_[channel].data() + start, position_fraction_);
    }
    position_whole_ += step_whole_;
    position_fraction_ += step_fraction_;
    if (position_fraction_ >= phases_) {
      position_fraction_ -= phases_;
      ++position_whole_;
    }
  }

  // Keep the newest `history` frames for the next step.
  for (auto& buffer : buffers_) {
    std::memmove(buffer.data(), buffer.data() + chunk_frames_, history * sizeof(float));
  }
  position_whole_ -= chunk_frames_;
  return frames;
}

}  // namespace kelvra::audio
