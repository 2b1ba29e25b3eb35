#include "audio/sample_ring.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace kelvra::audio {
namespace {

constexpr std::size_t block = SampleRing::block_samples;

// Reads `count` samples as the consumer does and releases them.
std::vector<float> take(SampleRing& ring, std::size_t count) {
  std::vector<float> out;
  ring.read(count, [&](std::span<const float> piece) { out.insert(out.end(), piece.begin(), piece.end()); });
  ring.release(count);
  return out;
}

std::vector<float> counting(std::size_t count, float from) {
  std::vector<float> samples(count);
  std::iota(samples.begin(), samples.end(), from);
  return samples;
}

TEST(SampleRing, HoldsMemoryForWhatIsQueuedOnly) {
  SampleRing ring(5'760'000);
  EXPECT_EQ(ring.held_blocks(), 0u);
  // A stream of 20 ms pieces through the whole ring, twice, read as it goes.
  std::size_t most = 0;
  float next = 0.0f;
  for (int piece = 0; piece < 2 * 5'760'000 / 960 + 10; ++piece) {
    ASSERT_EQ(ring.write(counting(960, next)), 960u);
    const auto read = take(ring, 960);
    ASSERT_EQ(read.front(), next);
    ASSERT_EQ(read.back(), next + 959.0f);
    next += 960.0f;
    if (next > 1e6f) next = 0.0f;
    most = std::max(most, ring.held_blocks());
  }
  EXPECT_LE(most, 1 + SampleRing::spare_blocks + 1);
}

TEST(SampleRing, KeepsOrderAcrossBlocksAndTheShortLastBlock) {
  // Two and a half blocks: the last block is partial and the ring wraps into the first.
  SampleRing ring(2 * block + block / 2);
  ASSERT_EQ(ring.write(counting(2 * block, 0.0f)), 2 * block);
  EXPECT_EQ(take(ring, block + 7), counting(block + 7, 0.0f));
  // Fills the rest: the short block, then the start of the first again.
  const std::size_t room = ring.capacity() - ring.readable();
  ASSERT_EQ(ring.write(counting(room + 5, 2.0f * block)), room);
  EXPECT_EQ(ring.readable(), ring.capacity());
  EXPECT_EQ(take(ring, ring.capacity()), counting(ring.capacity(), block + 7.0f));
  EXPECT_EQ(ring.readable(), 0u);
}

TEST(SampleRing, AFullRingWhoseFirstBlockIsWrittenAgainKeepsIt) {
  SampleRing ring(2 * block);
  ASSERT_EQ(ring.write(counting(2 * block, 0.0f)), 2 * block);
  EXPECT_EQ(take(ring, block / 2), counting(block / 2, 0.0f));
  // The producer writes into the first block's next round while its second
  // half is still unread.
  ASSERT_EQ(ring.write(counting(block / 2, 2.0f * block)), block / 2);
  EXPECT_EQ(take(ring, block + block / 2), counting(block + block / 2, block / 2.0f));
  ASSERT_EQ(ring.write(counting(block, 2.5f * block)), block);
  EXPECT_EQ(take(ring, block + block / 2), counting(block + block / 2, 2.0f * block));
}

}  // namespace
}  // namespace kelvra::audio
