/*
 * Checks the callable that hands captured chunks to a bounded channel without waiting for room. It
 * stamps each accepted chunk with its target and generation, and it counts a chunk as dropped only
 * when the channel was full, not when the chunk was stale or the channel closed.
 */
#include "audio-routing/microphone_capture_sink.h"

#include <gtest/gtest.h>

#include "base/log.h"

namespace kelvra::audio_routing {
namespace {

// 960 mono samples at 48 kHz are 20 ms. Each chunk has its own alive flag, so ending one stream
// leaves other chunks valid.
audio::CaptureChunk live_chunk() {
  audio::CaptureChunk chunk;
  chunk.samples.assign(960, 0.0f);
  chunk.stream_alive = std::make_shared<std::atomic<bool>>(true);
  chunk.sample_rate = 48000;
  chunk.channels = 1;
  return chunk;
}

TEST(MicrophoneCaptureSink, CountsFullDropsAndLogsAtPowersOfTwo) {
  auto channel = make_channel<audio::CaptureChunk>(1);
  MicrophoneCaptureSink sink{.sender = channel.sender};
  log::Capture capture;
  for (int chunk = 0; chunk < 9; ++chunk) sink(live_chunk());
  // The channel holds one chunk and nobody reads it: the first of nine fits, eight are dropped.
  EXPECT_EQ(sink.dropped, 8u);
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_MIC"),
            (std::vector<std::string>{"KELVRA_MIC capture_queue_dropped_chunks=1",
                                      "KELVRA_MIC capture_queue_dropped_chunks=2",
                                      "KELVRA_MIC capture_queue_dropped_chunks=4",
                                      "KELVRA_MIC capture_queue_dropped_chunks=8"}));
}

TEST(MicrophoneCaptureSink, StaleChunksAndAClosedChannelAreNotCounted) {
  auto target = std::make_shared<std::atomic<std::uint64_t>>(5);
  auto channel = make_channel<audio::CaptureChunk>(1);
  MicrophoneCaptureSink sink{.sender = channel.sender, .target = target, .generation = 5};
  sink(live_chunk());
  auto received = channel.receiver.try_receive();
  ASSERT_EQ(received.status, ReceiveStatus::Received);
  EXPECT_EQ(received.value->generation, 5u);
  EXPECT_EQ(received.value->target, target);

  sink(live_chunk());  // fills the channel
  target->store(6);    // the generation moved on: everything now is stale
  // The channel is full, so these would be counted if room were checked before staleness.
  for (int chunk = 0; chunk < 3; ++chunk) sink(live_chunk());
  // Current again, so the next chunk is refused for its ended stream alone.
  target->store(5);
  audio::CaptureChunk ended = live_chunk();
  ended.stream_alive->store(false);
  sink(std::move(ended));
  EXPECT_EQ(sink.dropped, 0u);

  channel.receiver.close();
  sink(live_chunk());
  EXPECT_EQ(sink.dropped, 0u);
}

}  // namespace
}  // namespace kelvra::audio_routing
