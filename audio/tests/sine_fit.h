#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace kelvra::audio::testing {

inline std::vector<float> sine(double frequency_hz, std::uint32_t rate_hz, std::size_t count,
                               double amplitude = 0.5) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency_hz * i / rate_hz));
  }
  return samples;
}

// Samples as the services send speech: 16-bit little-endian PCM bytes.
inline std::string pcm16_bytes(std::span<const float> samples) {
  std::string pcm;
  for (float sample : samples) {
    const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(sample * 32767.0F));
    pcm.push_back(static_cast<char>(value & 0xff));
    pcm.push_back(static_cast<char>(value >> 8));
  }
  return pcm;
}

struct SineFit {
  double amplitude = 0.0;
  double snr_db = 0.0;  // fitted sine against everything else
};

// Least-squares fit of a sine of `frequency_hz` (any phase, with an offset).
// A high ratio means the signal is that sine and little else.
inline SineFit fit_sine(std::span<const float> samples, double frequency_hz, std::uint32_t rate_hz) {
  // Normal equations of y ≈ a·sin + b·cos + d, solved by Gaussian elimination.
  double m[3][4] = {};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double phase = 2.0 * std::numbers::pi * frequency_hz * static_cast<double>(i) / rate_hz;
    const double basis[3] = {std::sin(phase), std::cos(phase), 1.0};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) m[r][c] += basis[r] * basis[c];
      m[r][3] += basis[r] * samples[i];
    }
  }
  for (int pivot = 0; pivot < 3; ++pivot) {
    for (int r = pivot + 1; r < 3; ++r) {
      const double factor = m[r][pivot] / m[pivot][pivot];
      for (int c = pivot; c < 4; ++c) m[r][c] -= factor * m[pivot][c];
    }
  }
  double x[3];
  for (int r = 2; r >= 0; --r) {
    double rest = m[r][3];
    for (int c = r + 1; c < 3; ++c) rest -= m[r][c] * x[c];
    x[r] = rest / m[r][r];
  }
  double signal = 0, noise = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double phase = 2.0 * std::numbers::pi * frequency_hz * static_cast<double>(i) / rate_hz;
    const double fitted = x[0] * std::sin(phase) + x[1] * std::cos(phase) + x[2];
    signal += fitted * fitted;
    noise += (samples[i] - fitted) * (samples[i] - fitted);
  }
  return {std::hypot(x[0], x[1]), 10.0 * std::log10(signal / std::max(noise, 1e-300))};
}

// Where a tone of `hz` lands in audio sampled at `rate_hz` (its alias when
// it lies above the Nyquist frequency).
inline double alias_hz(double hz, std::uint32_t rate_hz) {
  const double folded = std::fmod(hz, rate_hz);
  return folded > rate_hz / 2.0 ? rate_hz - folded : folded;
}

// The level in dB, relative to `reference_amplitude`, of the sine of
// `measured_hz` in exactly one second of `samples` from `skip` on. Over a
// whole second every whole-hertz tone completes whole cycles, so the fit sees
// nothing of the other tones and can measure levels far below them.
inline double tone_level_db(std::span<const float> samples, std::uint32_t rate_hz, std::size_t skip,
                            double measured_hz, double reference_amplitude) {
  if (samples.size() < skip + rate_hz) return 0.0;
  const SineFit fit = fit_sine(samples.subspan(skip, rate_hz), measured_hz, rate_hz);
  return 20.0 * std::log10(std::max(fit.amplitude, 1e-12) / reference_amplitude);
}

}  // namespace kelvra::audio::testing
