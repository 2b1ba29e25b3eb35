#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kelvra::audio {

// Fixed-capacity ring of float samples for exactly one producer and one
// consumer thread at a time. Its storage is made of blocks that only the
// producer takes and gives back: a block is taken when the first sample is
// written into it and given back once the consumer has released all of it
// (two are kept spare), so a ring holds memory for what is queued, not for
// its whole capacity. The consumer never allocates or frees. A block the
// producer cannot allocate ends the write there, as a full ring would.
// Each side publishes its index in one release store after it has copied,
// because the other side may read it at any moment.
class SampleRing {
 public:
  static constexpr std::size_t block_samples = 65'536;
  static constexpr std::size_t spare_blocks = 2;

  explicit SampleRing(std::size_t capacity);
  ~SampleRing();
  SampleRing(const SampleRing&) = delete;
  SampleRing& operator=(const SampleRing&) = delete;

  std::size_t capacity() const { return capacity_; }
  // Samples written and not yet released. Exact on the consumer's thread; a
  // lower bound of what may be read on any other.
  std::size_t readable() const;

  // Producer: copies as many samples as fit, in order; returns how many.
  std::size_t write(std::span<const float> samples);

  // Consumer: hands the first `count` readable samples (count <=
  // readable()) to `piece`, in order, one contiguous span at a time.
  template <class Piece>
  void read(std::size_t count, Piece piece) const;
  // Consumer: frees the first `count` readable samples for the producer.
  void release(std::size_t count);

  // Blocks the ring holds now, spares included. Producer's thread.
  std::size_t held_blocks() const;

 private:
  float* take_block();
  void give_back_released(std::uint64_t released, std::uint64_t written);
  std::size_t block_end(std::size_t position) const;
  void read_checked(std::size_t count) const;

  const std::size_t capacity_;
  const std::size_t block_count_;
  const std::unique_ptr<std::atomic<float*>[]> blocks_;
  // Producer only.
  std::vector<float*> spares_;
  std::uint64_t reclaim_from_ = 0;  // start of the oldest block that may still hold samples
  // Running totals, never wrapped; position in the storage = total % capacity.
  alignas(64) std::atomic<std::uint64_t> written_{0};
  alignas(64) std::atomic<std::uint64_t> released_{0};
};

template <class Piece>
void SampleRing::read(std::size_t count, Piece piece) const {
  read_checked(count);
  std::uint64_t total = released_.load(std::memory_order_relaxed);
  while (count > 0) {
    const std::size_t position = static_cast<std::size_t>(total % capacity_);
    const std::size_t length = std::min(count, block_end(position) - position);
    const float* block = blocks_[position / block_samples].load(std::memory_order_acquire);
    piece(std::span<const float>(block + position % block_samples, length));
    total += length;
    count -= length;
  }
}

}  // namespace kelvra::audio
