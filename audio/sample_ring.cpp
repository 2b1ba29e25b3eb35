/*
 * Implements the ring on two ever-growing totals, samples written and samples released, whose
 * difference is the fill level. A total modulo the capacity selects a block and an offset in it.
 * Each write first reclaims blocks the consumer has finished with, then copies block by block and
 * publishes the new total once at the end.
 */
#include "audio/sample_ring.h"

#include <algorithm>
#include <new>

#include "base/check.h"

namespace kelvra::audio {

SampleRing::SampleRing(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)),
      block_count_((capacity_ + block_samples - 1) / block_samples),
      blocks_(new std::atomic<float*>[block_count_]) {
  for (std::size_t index = 0; index < block_count_; ++index) blocks_[index].store(nullptr);
  spares_.reserve(spare_blocks);
}

SampleRing::~SampleRing() {
  for (std::size_t index = 0; index < block_count_; ++index) delete[] blocks_[index].load();
  for (float* spare : spares_) delete[] spare;
}

std::size_t SampleRing::readable() const {
  // Released is loaded first: it never passes written, so a later look at written cannot make the
  // difference negative. The opposite order could.
  const std::uint64_t released = released_.load(std::memory_order_acquire);
  const std::uint64_t written = written_.load(std::memory_order_acquire);
  return static_cast<std::size_t>(written - released);
}

std::size_t SampleRing::block_end(std::size_t position) const {
  // The last block may be cut short by the capacity: with 100,000 samples, position 70,000 ends at
  // 100,000, not 131,072.
  return std::min((position / block_samples + 1) * block_samples, capacity_);
}

void SampleRing::read_checked(std::size_t count) const {
  KELVRA_CHECK(count <= readable(), "ring read past its written samples");
}

float* SampleRing::take_block() {
  if (!spares_.empty()) {
    float* block = spares_.back();
    spares_.pop_back();
    return block;
  }
  return new (std::nothrow) float[block_samples];
}

// Walks block by block from reclaim_from_, always a block start. With capacity 100,000, block 0
// holds totals 0 to 65,535 and is reused from 100,000 on. At released 70,000 it is given back if
// written is 90,000, but kept if written is 110,000, since it then holds new samples.
void SampleRing::give_back_released(std::uint64_t released, std::uint64_t written) {
  for (;;) {
    const std::size_t position = static_cast<std::size_t>(reclaim_from_ % capacity_);
    const std::uint64_t end = reclaim_from_ + (block_end(position) - position);
    if (released < end) return;
    // Unless the producer already writes this block's next round.
    if (written <= reclaim_from_ + capacity_) {
      float* block = blocks_[position / block_samples].exchange(nullptr, std::memory_order_relaxed);
      if (block != nullptr && spares_.size() < spare_blocks) {
        spares_.push_back(block);
      } else {
        delete[] block;
      }
    }
    reclaim_from_ = end;
  }
}

std::size_t SampleRing::write(std::span<const float> samples) {
  const std::uint64_t written = written_.load(std::memory_order_relaxed);
  // Pairs with the store in release(), so the consumer's reads of a block are over before it is
  // reused or freed.
  const std::uint64_t released = released_.load(std::memory_order_acquire);
  give_back_released(released, written);
  const std::size_t count = std::min<std::size_t>(samples.size(), capacity_ - (written - released));
  std::size_t done = 0;
  while (done < count) {
    const std::size_t position = static_cast<std::size_t>((written + done) % capacity_);
    const std::size_t length = std::min(count - done, block_end(position) - position);
    std::atomic<float*>& slot = blocks_[position / block_samples];
    float* block = slot.load(std::memory_order_relaxed);
    if (block == nullptr) {
      block = take_block();
      if (block == nullptr) break;  // as good as full
      // Pairs with the acquire load in read(), which follows this pointer.
      slot.store(block, std::memory_order_release);
    }
    std::copy_n(samples.data() + done, length, block + position % block_samples);
    done += length;
  }
  // Counts only what was copied, so a failed allocation publishes a shorter write.
  written_.store(written + done, std::memory_order_release);
  return done;
}

void SampleRing::release(std::size_t count) {
  released_.store(released_.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

std::size_t SampleRing::held_blocks() const {
  std::size_t held = spares_.size();
  for (std::size_t index = 0; index < block_count_; ++index) {
    if (blocks_[index].load(std::memory_order_relaxed) != nullptr) ++held;
  }
  return held;
}

}  // namespace kelvra::audio
