#include "audio/sample_ring.h"

#include <algorithm>

#include "base/check.h"

namespace kelvra::audio {

SampleRing::SampleRing(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)), samples_(new float[capacity_]) {}

std::size_t SampleRing::readable() const {
  const std::uint64_t released = released_.load(std::memory_order_acquire);
  const std::uint64_t written = written_.load(std::memory_order_acquire);
  return static_cast<std::size_t>(written - released);
}

std::size_t SampleRing::write(std::span<const float> samples) {
  const std::uint64_t written = written_.load(std::memory_order_relaxed);
  const std::uint64_t used = written - released_.load(std::memory_order_acquire);
  const std::size_t count = std::min<std::size_t>(samples.size(), capacity_ - used);
  const std::size_t start = static_cast<std::size_t>(written % capacity_);
  const std::size_t first = std::min(count, capacity_ - start);
  std::copy_n(samples.data(), first, samples_.get() + start);
  std::copy_n(samples.data() + first, count - first, samples_.get());
  written_.store(written + count, std::memory_order_release);
  return count;
}

std::pair<std::span<const float>, std::span<const float>> SampleRing::peek(std::size_t count) const {
  KELVRA_CHECK(count <= readable(), "ring read past its written samples");
  const std::size_t start =
      static_cast<std::size_t>(released_.load(std::memory_order_relaxed) % capacity_);
  const std::size_t first = std::min(count, capacity_ - start);
  return {std::span<const float>(samples_.get() + start, first),
          std::span<const float>(samples_.get(), count - first)};
}

void SampleRing::release(std::size_t count) {
  released_.store(released_.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

}  // namespace kelvra::audio
