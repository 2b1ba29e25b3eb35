#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace kelvra::audio {

// Fixed-capacity ring of float samples for exactly one producer and one
// consumer thread at a time. One allocation, made here; nothing allocates
// afterwards. Each side publishes its index in one release store after it
// has copied, because the other side may read it at any moment.
class SampleRing {
 public:
  explicit SampleRing(std::size_t capacity);
  SampleRing(const SampleRing&) = delete;
  SampleRing& operator=(const SampleRing&) = delete;

  std::size_t capacity() const { return capacity_; }
  // Samples written and not yet released. Exact on the consumer's thread; a
  // lower bound of what may be read on any other.
  std::size_t readable() const;

  // Producer: copies as many samples as fit, in order; returns how many.
  std::size_t write(std::span<const float> samples);

  // Consumer: the first `count` readable samples (count <= readable()), in
  // at most two pieces when they wrap around the end of the storage.
  std::pair<std::span<const float>, std::span<const float>> peek(std::size_t count) const;
  // Consumer: frees the first `count` readable samples for the producer.
  void release(std::size_t count);

 private:
  const std::size_t capacity_;
  const std::unique_ptr<float[]> samples_;
  // Running totals, never wrapped; position in the storage = total % capacity.
  alignas(64) std::atomic<std::uint64_t> written_{0};
  alignas(64) std::atomic<std::uint64_t> released_{0};
};

}  // namespace kelvra::audio
