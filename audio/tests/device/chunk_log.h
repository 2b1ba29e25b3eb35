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
