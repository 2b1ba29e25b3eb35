/*
 * Feeds PcmBatcher counted bytes and compares the batches that come out, so a lost, repeated or
 * reordered byte shows as a mismatch. Bytes that do not fill a batch must stay pending across
 * calls to append and silence.
 */
#include "base/pcm_batcher.h"

#include <gtest/gtest.h>

#include <numeric>

namespace kelvra {
namespace {

// The values wrap after 255, since the counter is a std::uint8_t.
ByteBuffer counting_bytes(std::size_t count, std::uint8_t first = 0) {
  ByteBuffer bytes(count);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

TEST(PcmBatcher, CutsWholeBatchesAndKeepsTheRest) {
  PcmBatcher batcher(3'200);
  EXPECT_TRUE(batcher.append(counting_bytes(3'000)).empty());
  // 3,000 % 256 is 184, the value at which the first call's bytes would have gone on, so the
  // joined batch equals one unbroken run. Of 3,400 bytes, 3,200 leave and 200 stay.
  auto more = counting_bytes(400, static_cast<std::uint8_t>(3'000 % 256));
  auto batches = batcher.append(more);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0], counting_bytes(3'200));
  EXPECT_EQ(batcher.pending_bytes(), 200u);

  PcmBatcher fresh(3'200);
  EXPECT_EQ(fresh.append(counting_bytes(9'600)).size(), 3u);
  EXPECT_EQ(fresh.pending_bytes(), 0u);

  PcmBatcher odd(4);
  EXPECT_TRUE(odd.append(counting_bytes(3)).empty());  // odd counts wait too
  EXPECT_EQ(odd.append(counting_bytes(1, 3)), std::vector<ByteBuffer>{counting_bytes(4)});
}

TEST(PcmBatcher, SilenceLeavesPendingBytesAlone) {
  PcmBatcher batcher(2'560);
  batcher.append(counting_bytes(100));
  // Silence is a full batch of zeros of its own; the 100 pending bytes are neither padded out nor
  // sent with it.
  EXPECT_EQ(batcher.silence(), ByteBuffer(2'560, 0));
  EXPECT_EQ(batcher.pending_bytes(), 100u);
}

TEST(PcmBatcherDeathTest, RefusesBatchesThatCutASample) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(PcmBatcher(0), "KELVRA_FATAL");
  EXPECT_DEATH(PcmBatcher(3'201), "KELVRA_FATAL");
}

}  // namespace
}  // namespace kelvra
