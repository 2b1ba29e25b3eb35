#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "audio/capture_chunk.h"
#include "audio/tests/sine_fit.h"

namespace kelvra::audio::testing {

inline constexpr std::chrono::seconds device_deadline{30};

// Keeps the chunks of an input stream until a test has what it waits for.
class ChunkLog {
 public:
  CaptureSink sink() {
    return [this](CaptureChunk chunk) {
      std::lock_guard lock(mutex_);
      chunks_.push_back(std::move(chunk));
      arrived_.notify_all();
    };
  }
  // Waits for a chunk, after those already checked, that `accept` likes.
  template <class Accept>
  std::optional<CaptureChunk> wait_for(Accept accept) {
    std::unique_lock lock(mutex_);
    std::optional<CaptureChunk> found;
    arrived_.wait_for(lock, device_deadline, [&] {
      for (; checked_ < chunks_.size(); ++checked_) {
        if (accept(chunks_[checked_])) {
          found = chunks_[checked_++];
          return true;
        }
      }
      return false;
    });
    return found;
  }
  std::vector<CaptureChunk> chunks() {
    std::lock_guard lock(mutex_);
    return chunks_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<CaptureChunk> chunks_;
  std::size_t checked_ = 0;
};

inline std::vector<float> channel_of(const CaptureChunk& chunk, std::size_t channel) {
  std::vector<float> samples;
  for (std::size_t i = channel; i < chunk.samples.size(); i += chunk.channels) samples.push_back(chunk.samples[i]);
  return samples;
}

inline float peak(const CaptureChunk& chunk) {
  float largest = 0;
  for (float sample : chunk.samples) largest = std::max(largest, std::abs(sample));
  return largest;
}

// Accepts, well inside a tone (from the third loud chunk in a row on), a
// chunk that carries the sine cleanly in every channel. Not always the first
// such chunk: on a loaded machine a late callback leaves a gap, and the
// sine's phase jumps inside that chunk. A wrong format, rate or channel order,
// or a stream that keeps breaking, spoils them all.
class CleanTone {
 public:
  explicit CleanTone(double frequency_hz = 1000, float loud = 0.4f) : frequency_hz_(frequency_hz), loud_(loud) {}
  bool operator()(const CaptureChunk& chunk) {
    loud_in_a_row_ = peak(chunk) > loud_ ? loud_in_a_row_ + 1 : 0;
    if (loud_in_a_row_ < 3) return false;
    for (std::size_t channel = 0; channel < chunk.channels; ++channel) {
      if (fit_sine(channel_of(chunk, channel), frequency_hz_, chunk.sample_rate).snr_db <= 30.0) return false;
    }
    return true;
  }

 private:
  double frequency_hz_;
  float loud_;
  int loud_in_a_row_ = 0;
};

template <class Condition>
bool eventually(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + device_deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace kelvra::audio::testing
