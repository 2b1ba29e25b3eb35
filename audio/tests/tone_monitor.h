#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "audio/capture_chunk.h"
#include "audio/tests/sine_fit.h"

namespace kelvra::audio::testing {

// Keeps the first channel of what a monitor stream captures until a test
// finds the tone it waits for.
class ToneMonitor {
 public:
  CaptureSink sink() {
    return [this](CaptureChunk chunk) {
      std::lock_guard lock(mutex_);
      for (std::size_t i = 0; i < chunk.samples.size(); i += chunk.channels) left_.push_back(chunk.samples[i]);
      rate_ = chunk.sample_rate;
      arrived_.notify_all();
    };
  }

  // Waits for 100 ms whose best fit is a clean sine of `frequency_hz` and
  // returns them; nothing after `deadline`.
  std::optional<std::vector<float>> wait_for_tone(double frequency_hz,
                                                  std::chrono::seconds deadline = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    std::optional<std::vector<float>> found;
    arrived_.wait_for(lock, deadline, [&] {
      const std::size_t window = rate_ / 10;
      for (; rate_ != 0 && checked_ + window <= left_.size(); checked_ += window / 2) {
        const auto stretch = std::span(left_).subspan(checked_, window);
        const auto fit = fit_sine(stretch, frequency_hz, rate_);
        if (fit.amplitude > 0.1 && fit.snr_db > 20.0) {
          found.emplace(stretch.begin(), stretch.end());
          return true;
        }
      }
      return false;
    });
    return found;
  }

  std::uint32_t rate() {
    std::lock_guard lock(mutex_);
    return rate_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<float> left_;
  std::uint32_t rate_ = 0;
  std::size_t checked_ = 0;
};

}  // namespace kelvra::audio::testing
