/*
 * Checks the path of captured audio from write_captured through a ring of slots to a worker that
 * cuts it into 20 ms chunks and hands them to a sink. The tests play the audio callback themselves
 * and collect the chunks on the worker's side, so they wait for a chunk count before they look at
 * results. Samples carry their own index as value, which makes a lost or joined stretch visible in
 * the numbers. Stream statistics tell how much was dropped and how often the audio broke off.
 */
#include "audio/capture_writer.h"
#include "testing/result_assertions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <vector>

namespace kelvra::audio {
namespace {

// Bounds both the waits of a test and a held sink, so a missing chunk or release ends in a failure
// and not in a hang.
constexpr auto deadline = std::chrono::seconds(20);

// Collects chunks; can hold the worker inside the sink to let the ring fill.
class Collector {
 public:
  // The sink keeps a pointer to this object, so the collector must outlive the capture that uses
  // it. The chunk is stored and announced before the wait, so a test can see that the worker has
  // arrived while it is held. Waiting gives up the mutex, which lets hold, release and chunks run
  // meanwhile.
  CaptureSink sink() {
    return [this](CaptureChunk chunk) {
      std::unique_lock lock(mutex_);
      chunks_.push_back(std::move(chunk));
      changed_.notify_all();
      changed_.wait_for(lock, deadline, [&] { return !hold_; });
    };
  }
  void hold() {
    std::lock_guard lock(mutex_);
    hold_ = true;
  }
  void release() {
    std::lock_guard lock(mutex_);
    hold_ = false;
    changed_.notify_all();
  }
  // False means the deadline passed. More chunks than asked for also satisfy it, so a test that
  // needs an exact number must check that itself.
  bool wait_for_chunks(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, deadline, [&] { return chunks_.size() >= count; });
  }
  // Returns a copy made under the lock, because the worker may still be appending while the test
  // looks at the chunks.
  std::vector<CaptureChunk> chunks() {
    std::lock_guard lock(mutex_);
    return chunks_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<CaptureChunk> chunks_;
  bool hold_ = false;
};

// Samples whose value is their own frame index (mono) let a test see gaps.
std::vector<float> frames_from(std::uint64_t first, std::size_t count) {
  std::vector<float> samples(count);
  // A float holds whole numbers exactly up to 16,777,216, so steps of one stay exact here; the
  // last stereo burst below, for example, ends at 431,999.
  std::iota(samples.begin(), samples.end(), static_cast<float>(first));
  return samples;
}

// Works on samples, not frames, so it holds for interleaved channels too. An empty chunk passes,
// and a failed ASSERT leaves only this helper, not the calling test.
void expect_contiguous(const CaptureChunk& chunk) {
  for (std::size_t i = 1; i < chunk.samples.size(); ++i) {
    ASSERT_EQ(chunk.samples[i], chunk.samples[0] + static_cast<float>(i)) << "a chunk spans a gap";
  }
}

class CaptureWriterTest : public ::testing::Test {
 protected:
  StartedCapture start(std::uint16_t channels, std::uint32_t rate) {
    auto started = start_capture_writer(channels, rate, collector.sink(), FakeEnvironment{});
    EXPECT_TRUE(started.ok());
    return value_of(std::move(started));
  }
  // A capture still running when a test ends must not wait in the sink.
  void TearDown() override { collector.release(); }

  Collector collector;
};

TEST(StartCaptureWriter, RefusesImpossibleFormats) {
  for (auto [channels, rate] : {std::pair<std::uint16_t, std::uint32_t>{0, 48000}, {1025, 48000}, {1, 0}}) {
    auto started = start_capture_writer(channels, rate, [](CaptureChunk) {}, FakeEnvironment{});
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().user_text, "invalid capture format or capacity");
  }
  auto widest = start_capture_writer(1024, 48000, [](CaptureChunk) {}, FakeEnvironment{});
  ASSERT_TRUE(widest.ok());
  auto samples = frames_from(0, 4096);
  // The result counts frames, not samples: 4096 samples over 1024 channels are 4 frames.
  EXPECT_EQ(write_captured(*widest->writer, samples.data(), samples.size()), 4u);
}

// A chunk has a fiftieth of the rate in frames, rounded down, times the channels: 48000 / 50 = 960
// frames, or 1920 stereo samples. At 60 Hz, 1.2 frames become 1.
TEST_F(CaptureWriterTest, CutsTwentyMillisecondChunksAtTheStreamFormat) {
  struct Case {
    std::uint16_t channels;
    std::uint32_t rate;
    std::size_t chunk_samples;
  } cases[] = {{2, 48000, 1920}, {1, 8000, 160}, {1, 60, 1}, {6, 44100, 6 * 882}};
  for (const Case& c : cases) {
    Collector local;
    auto started = start_capture_writer(c.channels, c.rate, local.sink(), FakeEnvironment{});
    ASSERT_TRUE(started.ok());
    // The bit is a single frame. It stays short of a chunk except at 60 Hz, where it makes a
    // fourth one of the same size, so the checks below hold for however many have arrived.
    const std::size_t total = c.chunk_samples * 3 + c.channels;  // three chunks and a bit
    auto samples = frames_from(0, total);
    EXPECT_EQ(write_captured(*started->writer, samples.data(), samples.size()), total / c.channels);
    ASSERT_TRUE(local.wait_for_chunks(3));
    for (const CaptureChunk& chunk : local.chunks()) {
      EXPECT_EQ(chunk.samples.size(), c.chunk_samples);
      EXPECT_EQ(chunk.sample_rate, c.rate);
      EXPECT_EQ(chunk.channels, c.channels);
      EXPECT_TRUE(capture_chunk_is_current(chunk));
      expect_contiguous(chunk);
    }
    // The second chunk begins with the sample right after the first chunk's last, so nothing is
    // lost or repeated at the cut.
    EXPECT_EQ(local.chunks()[1].samples[0], static_cast<float>(c.chunk_samples));
    started->stop();
    EXPECT_FALSE(capture_chunk_is_current(local.chunks()[0]));
  }
}

// A callback brings what the server gathered since the last one, its last
// frame captured about when it runs: each chunk is stamped with its own
// first frame, whichever slot and write it starts in.
TEST_F(CaptureWriterTest, EachChunkIsStampedByItsFirstFrame) {
  using std::chrono::milliseconds;
  StartedCapture capture = start(2, 48000);
  const std::size_t chunk_samples = 2 * 960;
  // Three and a half chunks in one callback (70 ms), then the rest of the
  // fourth in a second one.
  auto first = frames_from(0, chunk_samples * 7 / 2);
  // The two clock readings enclose the write, whose time isn't known exactly. The first frame is
  // 3360 frames, or 70 ms, older than that write, so its stamp must lie between both readings less
  // 70 ms.
  const auto before = std::chrono::steady_clock::now();
  write_captured(*capture.writer, first.data(), first.size());
  const auto after = std::chrono::steady_clock::now();
  auto second = frames_from(first.size(), chunk_samples / 2);
  write_captured(*capture.writer, second.data(), second.size());
  ASSERT_TRUE(collector.wait_for_chunks(4));
  const std::vector<CaptureChunk> chunks = collector.chunks();

  EXPECT_GE(chunks[0].captured_at, before - milliseconds(70));
  EXPECT_LE(chunks[0].captured_at, after - milliseconds(70));
  constexpr auto rounding = std::chrono::microseconds(1);
  // The last chunk is the telling one: it starts at frame 2880, 10 ms before the end of the first
  // write, and is completed by the second. A stamp taken from the second write would break the 20
  // ms spacing.
  for (std::size_t k = 1; k < chunks.size(); ++k) {
    const auto apart = chunks[k].captured_at - chunks[k - 1].captured_at;
    EXPECT_LT(apart - milliseconds(20), rounding) << "chunk " << k;
    EXPECT_GT(apart - milliseconds(20), -rounding) << "chunk " << k;
  }
}

TEST_F(CaptureWriterTest, APartialFrameIsDroppedAndTheNextSlotStartsAfterAGap) {
  StartedCapture capture = start(2, 48000);
  auto before = frames_from(0, 1000);  // 500 frames pending
  write_captured(*capture.writer, before.data(), before.size());
  // Two stereo frames and half of a third: the whole write is refused, not just the odd sample,
  // and the two full frames count as dropped.
  auto odd = frames_from(0, 5);
  EXPECT_EQ(write_captured(*capture.writer, odd.data(), odd.size()), 0u);
  EXPECT_EQ(capture.stats->dropped_frames.load(), 2u);

  // Exactly two chunks of 1920 samples. If the pending frames were kept, the first chunk would
  // start at 0 instead.
  auto after = frames_from(100000, 3840);
  write_captured(*capture.writer, after.data(), after.size());
  ASSERT_TRUE(collector.wait_for_chunks(2));
  EXPECT_EQ(capture.stats->discontinuities.load(), 1u);
  // The 500 frames before the gap never reach the sink.
  EXPECT_EQ(collector.chunks()[0].samples[0], 100000.0f);
}

TEST_F(CaptureWriterTest, AMarkedDiscontinuityStartsAFreshChunk) {
  StartedCapture capture = start(1, 48000);
  auto before = frames_from(0, 500);
  write_captured(*capture.writer, before.data(), before.size());
  // The 500 pending frames are less than a chunk of 960, so without the mark they would be joined
  // to the samples that follow.
  capture.writer->mark_discontinuity();
  auto after = frames_from(200000, 960);
  write_captured(*capture.writer, after.data(), after.size());
  ASSERT_TRUE(collector.wait_for_chunks(1));
  EXPECT_EQ(capture.stats->discontinuities.load(), 1u);
  EXPECT_EQ(collector.chunks()[0].samples[0], 200000.0f);
  expect_contiguous(collector.chunks()[0]);
}

TEST_F(CaptureWriterTest, AFullRingDropsSlotsAndNoChunkSpansTheGap) {
  StartedCapture capture = start(1, 48000);  // chunks of 960 samples, slots of 1024
  // Must come before the first write, or the worker could pass through the sink and go on emptying
  // slots.
  collector.hold();
  auto first = frames_from(0, 1024);
  write_captured(*capture.writer, first.data(), first.size());
  ASSERT_TRUE(collector.wait_for_chunks(1));  // the worker now waits inside the sink

  const std::size_t room = capture.writer->writable_frames();  // the worker took the first slot
  ASSERT_EQ(room % 1024, 0u);
  auto flood = frames_from(1024, room + 8 * 1024);
  // The flood is eight slots more than fits. The count is exact only because the worker is still
  // held; a release before this point would free slots during the write.
  EXPECT_EQ(write_captured(*capture.writer, flood.data(), flood.size()), room);
  EXPECT_EQ(capture.stats->dropped_frames.load(), 8u * 1024);
  EXPECT_EQ(capture.writer->writable_frames(), 0u);
  collector.release();
  // What is left after the last whole chunk, fewer than 960 samples, can't be completed across the
  // gap and is discarded.
  const std::size_t whole_chunks = (1024 + room) / 960;
  ASSERT_TRUE(collector.wait_for_chunks(whole_chunks));

  const std::uint64_t resumed = 1024 + room + 8 * 1024;
  // By now the worker has caught up, so these two slots find room. They give two chunks of 960 and
  // leave 128 samples pending; the eight lost slots count as one discontinuity.
  auto later = frames_from(resumed, 2048);
  write_captured(*capture.writer, later.data(), later.size());
  ASSERT_TRUE(collector.wait_for_chunks(whole_chunks + 2));
  EXPECT_EQ(capture.stats->discontinuities.load(), 1u);
  auto chunks = collector.chunks();
  for (const CaptureChunk& chunk : chunks) expect_contiguous(chunk);
  EXPECT_EQ(chunks[whole_chunks].samples[0], static_cast<float>(resumed));
}

// A source that hands on 1.5 s in one callback (a Bluetooth microphone
// after a stall), burst after burst: the ring takes each whole.
TEST_F(CaptureWriterTest, BurstsUpToTheRingSpanPassWhole) {
  for (const std::uint16_t channels : {std::uint16_t{1}, std::uint16_t{2}}) {
    SCOPED_TRACE(::testing::Message() << channels << " channels");
    Collector local;
    auto started = start_capture_writer(channels, 48000, local.sink(), FakeEnvironment{});
    ASSERT_TRUE(started.ok());
    constexpr std::size_t burst_frames = 48000 * 3 / 2;
    for (std::uint64_t burst = 0; burst < 3; ++burst) {
      const auto samples = frames_from(burst * burst_frames * channels, burst_frames * channels);
      EXPECT_EQ(write_captured(*started->writer, samples.data(), samples.size()), burst_frames);
      // A burst of 72,000 frames is exactly 75 chunks, whatever the channel count. Waiting for
      // them before the next burst means the ring has to hold only one burst at a time.
      ASSERT_TRUE(local.wait_for_chunks((burst + 1) * burst_frames / 960));
    }
    EXPECT_EQ(started->stats->dropped_frames.load(), 0u);
    EXPECT_EQ(started->stats->discontinuities.load(), 0u);
    started->stop();
  }
}

TEST_F(CaptureWriterTest, NothingReachesTheSinkOnceTheStreamEnded) {
  StartedCapture capture = start(1, 48000);
  collector.hold();
  auto samples = frames_from(0, 5 * 960);
  write_captured(*capture.writer, samples.data(), samples.size());
  ASSERT_TRUE(collector.wait_for_chunks(1));
  // Cleared while the worker is still held with the first chunk; after the release it could
  // otherwise deliver some of the other four.
  capture.capture_running->store(false);
  collector.release();
  capture.stop();
  EXPECT_EQ(collector.chunks().size(), 1u);
  EXPECT_EQ(write_captured(*capture.writer, samples.data(), samples.size()), 0u);
}

TEST(CaptureChunkIsCurrent, FollowsTheStreamAndTheTarget) {
  auto alive = std::make_shared<std::atomic<bool>>(true);
  auto target = std::make_shared<std::atomic<std::uint64_t>>(7);
  CaptureChunk chunk;
  chunk.stream_alive = alive;
  EXPECT_TRUE(capture_chunk_is_current(chunk));
  // Tagging yields a separate chunk bound to target 7. The untagged one follows the stream alone,
  // so the change to 8 makes only the tagged one stale.
  CaptureChunk tagged = tag_capture_chunk(chunk, target, 7);
  EXPECT_TRUE(capture_chunk_is_current(tagged));
  target->store(8);
  EXPECT_FALSE(capture_chunk_is_current(tagged));
  EXPECT_TRUE(capture_chunk_is_current(chunk));
  alive->store(false);
  EXPECT_FALSE(capture_chunk_is_current(chunk));
}

}  // namespace
}  // namespace kelvra::audio
