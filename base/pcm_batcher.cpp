/*
 * Regroups input of any length into equal batches, carrying the remainder in pending_, which stays
 * shorter than one batch between calls.
 */
#include "base/pcm_batcher.h"

#include "base/check.h"

namespace kelvra {

PcmBatcher::PcmBatcher(std::size_t batch_bytes) : batch_bytes_(batch_bytes) {
  KELVRA_CHECK(batch_bytes_ > 0, "a PCM batch cannot be empty");
  KELVRA_CHECK(batch_bytes_ % 2 == 0, "a PCM batch holds whole 16-bit samples");
  pending_.reserve(batch_bytes_);
}

std::vector<ByteBuffer> PcmBatcher::append(std::span<const std::uint8_t> bytes) {
  std::vector<ByteBuffer> batches;
  std::size_t offset = 0;
  // Fill the pending batch first, then cut whole batches straight from the
  // input, and keep the tail.
  if (!pending_.empty()) {
    // With batches of 4, 3 bytes pending and 6 arriving, this takes 1 to complete a batch; the
    // loop below cuts one more and 1 byte stays pending.
    const std::size_t take = std::min(batch_bytes_ - pending_.size(), bytes.size());
    pending_.insert(pending_.end(), bytes.begin(), bytes.begin() + take);
    offset = take;
    if (pending_.size() < batch_bytes_) return batches;
    batches.push_back(std::move(pending_));
    // A moved-from vector has no guaranteed contents, so a fresh one replaces it.
    pending_ = ByteBuffer();
    pending_.reserve(batch_bytes_);
  }
  while (bytes.size() - offset >= batch_bytes_) {
    batches.emplace_back(bytes.begin() + offset, bytes.begin() + offset + batch_bytes_);
    offset += batch_bytes_;
  }
  pending_.insert(pending_.end(), bytes.begin() + offset, bytes.end());
  return batches;
}

}  // namespace kelvra
