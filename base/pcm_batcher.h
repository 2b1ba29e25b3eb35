#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelvra {

using ByteBuffer = std::vector<std::uint8_t>;

// Cuts a stream of 16-bit PCM bytes into batches of one fixed size. Bytes
// short of a whole batch wait for the next append. Not thread-safe: one
// writer owns it.
class PcmBatcher {
 public:
  // `batch_bytes` is even and not 0 (a broken invariant otherwise).
  explicit PcmBatcher(std::size_t batch_bytes);

  std::size_t batch_bytes() const { return batch_bytes_; }
  std::size_t pending_bytes() const { return pending_.size(); }

  // Appends `bytes` and returns every whole batch now available, in order.
  std::vector<ByteBuffer> append(std::span<const std::uint8_t> bytes);

  // One batch of silence; the pending bytes are not touched.
  ByteBuffer silence() const { return ByteBuffer(batch_bytes_, 0); }

 private:
  std::size_t batch_bytes_;
  ByteBuffer pending_;
};

inline PcmBatcher new_pcm_batcher(std::size_t batch_bytes) { return PcmBatcher(batch_bytes); }
inline std::vector<ByteBuffer> append_pcm_batch(PcmBatcher& batcher, std::span<const std::uint8_t> bytes) {
  return batcher.append(bytes);
}
inline ByteBuffer alloc_pcm_batch(const PcmBatcher& batcher) { return batcher.silence(); }

}  // namespace kelvra
