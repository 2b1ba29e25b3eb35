/*
 * Exercises PlaybackQueue, which takes mono samples from a producer and writes them to every
 * channel of an output block. Reads give silence until enough audio is queued or enough has been
 * asked for, and go back to waiting after running dry. A flush or a real format change drops the
 * queued audio and raises the generation by two, which is how a push that began earlier is
 * recognised as out of date. The last test runs producer, reader and flusher on separate threads.
 */
#include "audio/playback_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <thread>

#include "audio/retire_thread.h"

namespace kelvra::audio {
namespace {

// Counts up from 1 by default, so no sample equals the 0 used for silence and a lost or repeated
// one shows.
std::vector<float> ramp(std::size_t count, float first = 1.0f) {
  std::vector<float> samples(count);
  std::iota(samples.begin(), samples.end(), first);
  return samples;
}

// A queue playing to a 48 kHz stereo output.
struct StereoQueue : ::testing::Test {
  StereoQueue() { queue.set_playback_format(48'000, 2); }
  std::uint64_t read(std::size_t frames = 480) {
    // Filled with -1 first, so a position the read failed to write is told apart from silence.
    block.assign(frames * 2, -1.0f);
    return queue.read_playback(block, 2);
  }
  // Room for two seconds of mono audio at 48 kHz.
  PlaybackQueue queue{96'000};
  std::vector<float> block;
};

TEST(PlaybackQueue, CapacityAndVolumeLimits) {
  PlaybackQueue queue(0);
  EXPECT_EQ(queue.capacity(), 1u);
  // A capacity of 0 is raised to 1, so one of the three samples fits and two are reported as left
  // over.
  EXPECT_EQ(queue.push_playback(ramp(3)), 2u);
  EXPECT_EQ(queue.set_speaker_volume(250), 100u);
  EXPECT_EQ(queue.volume_percent(), 100u);
  queue.set_playback_threshold(10);
  EXPECT_EQ(queue.threshold(), 1u);
}

TEST_F(StereoQueue, WaitsForOneSecondOfAudioOrOfAskingBeforeItPlays) {
  EXPECT_EQ(queue.threshold(), 48'000u);
  ASSERT_EQ(queue.push_playback(std::vector<float>(24'000, 0.5f)), 0u);
  // Half the threshold is queued, so only asking can start playback: 100 reads of 480 frames make
  // 48'000, one second, and the next read plays.
  for (int call = 0; call < 100; ++call) {
    ASSERT_EQ(read(), 0u) << call;
    ASSERT_TRUE(std::all_of(block.begin(), block.end(), [](float s) { return s == 0.0f; }));
  }
  EXPECT_EQ(read(), 480u);
  EXPECT_EQ(block.front(), 0.5f);
  // Silence while waiting for the threshold is not an underrun.
  EXPECT_EQ(queue.underruns(), 0u);
}

TEST_F(StereoQueue, AFullThresholdStartsAtOnce) {
  ASSERT_EQ(queue.push_playback(std::vector<float>(48'000, 0.5f)), 0u);
  EXPECT_EQ(read(), 480u);
}

TEST_F(StereoQueue, PartialUnderrunPlaysWhatThereIsAndWaitsAgain) {
  queue.set_playback_threshold(0);
  ASSERT_EQ(queue.push_playback(ramp(100)), 0u);
  EXPECT_EQ(read(), 100u);
  for (std::size_t frame = 0; frame < 480; ++frame) {
    const float expected = frame < 100 ? static_cast<float>(frame + 1) : 0.0f;
    ASSERT_EQ(block[2 * frame], expected) << frame;
    ASSERT_EQ(block[2 * frame + 1], expected) << frame;
  }
  // The underruns are counted in frames: 480 asked for less 100 played.
  EXPECT_EQ(queue.underruns(), 380u);

  // Unprimed again: with a threshold, the next audio waits for it.
  queue.set_playback_threshold(1'000);
  ASSERT_EQ(queue.push_playback(ramp(100)), 0u);
  EXPECT_EQ(read(), 0u);
  // An empty queue that is not playing counts no underrun.
  queue.flush_playback();
  EXPECT_EQ(read(), 0u);
  EXPECT_EQ(queue.underruns(), 380u);
}

TEST_F(StereoQueue, VolumeScalesAndZeroStillConsumes) {
  queue.set_playback_threshold(0);
  queue.set_speaker_volume(50);
  ASSERT_EQ(queue.push_playback(std::vector<float>(960, 0.5f)), 0u);
  EXPECT_EQ(read(), 480u);
  // The speaker volume is linear: 50 percent of 0.5 is 0.25.
  EXPECT_EQ(block[0], 0.25f);
  queue.set_speaker_volume(0);
  EXPECT_EQ(read(), 480u);
  EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float s) { return s == 0.0f; }));
  EXPECT_TRUE(queue.playback_is_drained());
}

TEST_F(StereoQueue, AnOddCountCutsTheLastFrameShort) {
  queue.set_playback_threshold(0);
  ASSERT_EQ(queue.push_playback(ramp(10)), 0u);
  block.assign(5, -1.0f);
  // Five values hold two stereo frames and the left half of a third, which still takes a whole
  // sample from the queue.
  EXPECT_EQ(queue.read_playback(block, 2), 3u);
  EXPECT_EQ(block, (std::vector<float>{1, 1, 2, 2, 3}));
}

TEST_F(StereoQueue, APushThatBeganBeforeAFlushWritesNothing) {
  const std::uint64_t seen = queue.playback_format()->generation;
  queue.flush_playback();
  const auto outcome = queue.push_playback_if_current(ramp(10), seen);
  EXPECT_FALSE(outcome.current);
  EXPECT_EQ(outcome.taken, 0u);
  EXPECT_TRUE(queue.playback_is_drained());
  // A flush moves the generation on in two steps. The value in between is never valid for a push,
  // and seen + 2 is the one the finished flush leaves.
  EXPECT_EQ(queue.push_playback_if_current(ramp(10), seen + 1).current, false);  // mid-flush
  EXPECT_EQ(queue.push_playback_if_current(ramp(10), seen + 2).taken, 10u);
}

TEST_F(StereoQueue, FlushDiscardsEverythingAndMovesTheGenerationOn) {
  ASSERT_EQ(queue.push_playback(ramp(5'000)), 0u);
  const std::uint64_t before = queue.generation();
  queue.flush_playback();
  EXPECT_EQ(queue.generation(), before + 2);
  EXPECT_TRUE(queue.playback_is_drained());
  // Zero, not empty: a plain flush keeps the format, so the queued time can still be worked out.
  EXPECT_EQ(queue.playback_queue_status(), 0u);
  queue.set_playback_threshold(0);
  ASSERT_EQ(queue.push_playback(ramp(3, 7.0f)), 0u);
  EXPECT_EQ(read(), 3u);
  EXPECT_EQ(block[0], 7.0f);
}

TEST_F(StereoQueue, APushWakeRunsOnceWhenAudioNextEntersAndOnlyForAnEmptyQueue) {
  int wakes = 0;
  int other_wakes = 0;
  // Returns true when the wake was stored. The flush below does not remove it: the first push that
  // is accepted still runs it.
  ASSERT_TRUE(queue.set_push_wake(1, [&] { ++wakes; }));
  // A refused push (a flush ran since it looked) queues nothing and wakes nobody.
  const std::uint64_t seen = queue.playback_format()->generation;
  queue.flush_playback();
  EXPECT_FALSE(queue.push_playback_if_current(ramp(10), seen).current);
  EXPECT_EQ(wakes, 0);
  ASSERT_EQ(queue.push_playback(ramp(10)), 0u);
  ASSERT_EQ(queue.push_playback(ramp(10)), 0u);
  // Two pushes but one wake: it is used up by the first.
  EXPECT_EQ(wakes, 1);
  // Audio queued: nothing to wait for.
  EXPECT_FALSE(queue.set_push_wake(2, [&] { ++other_wakes; }));

  queue.flush_playback();
  ASSERT_TRUE(queue.set_push_wake(2, [&] { ++other_wakes; }));
  // A wake is cancelled only by the id it was set with.
  queue.cancel_push_wake(1);  // another owner's wake stays
  ASSERT_EQ(queue.push_playback(ramp(1)), 0u);
  EXPECT_EQ(other_wakes, 1);

  queue.flush_playback();
  ASSERT_TRUE(queue.set_push_wake(3, [&] { ++wakes; }));
  queue.cancel_push_wake(3);
  ASSERT_EQ(queue.push_playback(ramp(1)), 0u);
  // Still 1 from the first part, so the cancelled wake did not run.
  EXPECT_EQ(wakes, 1);
}

// The wake may push again or ask the queue's status: it runs without the
// queue's lock.
TEST_F(StereoQueue, APushWakeRunsOutsideTheQueueLock) {
  std::optional<std::uint64_t> queued_ms;
  ASSERT_TRUE(queue.set_push_wake(1, [&] {
    // 48 samples at 48 kHz are 1 ms, so the audio that caused the wake is already counted here.
    // The push that follows does not wake again, as the wake is spent.
    queued_ms = queue.playback_queue_status();
    queue.push_playback(ramp(48));
  }));
  ASSERT_EQ(queue.push_playback(ramp(48)), 0u);
  EXPECT_EQ(queued_ms, 1u);
  EXPECT_EQ(queue.pushed(), 96u);
}

TEST(PlaybackQueue, StatusNeedsAFormat) {
  PlaybackQueue queue(96'000);
  ASSERT_EQ(queue.push_playback(std::vector<float>(48'000, 0.1f)), 0u);
  EXPECT_EQ(queue.playback_queue_status(), std::nullopt);
  EXPECT_EQ(queue.playback_format(), std::nullopt);
  // Audio queued before the first format stays queued.
  queue.set_playback_format(48'000, 2);
  // One second of mono samples; the two output channels do not halve the time.
  EXPECT_EQ(queue.playback_queue_status(), 1'000u);
  queue.flush_playback_and_clear_format();
  EXPECT_EQ(queue.playback_queue_status(), std::nullopt);
  EXPECT_EQ(queue.playback_format(), std::nullopt);
}

TEST_F(StereoQueue, OnlyARealFormatChangeDiscards) {
  ASSERT_EQ(queue.push_playback(ramp(4'410)), 0u);
  queue.set_playback_threshold(0);
  const std::uint64_t before = queue.generation();
  queue.set_playback_format(48'000, 2);
  EXPECT_EQ(queue.generation(), before);
  // Setting the same format keeps the audio and the generation but puts the threshold back to one
  // second.
  EXPECT_EQ(queue.threshold(), 48'000u);
  // 4'410 samples are 91.875 ms, rounded down.
  EXPECT_EQ(queue.playback_queue_status(), 91u);

  queue.set_playback_format(44'100, 0);
  EXPECT_EQ(queue.generation(), before + 2);
  // A channel count of 0 is taken as 1.
  EXPECT_EQ(queue.playback_format(), (PlaybackFormat{before + 2, 44'100, 1}));
  EXPECT_EQ(queue.threshold(), 44'100u);
  EXPECT_TRUE(queue.playback_is_drained());
}

// Counts this process's threads by name through Linux's /proc. A thread that exits during the walk
// gives an empty name and is not counted.
int retire_threads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == "audio-retire") ++count;
  }
  return count;
}

TEST(PlaybackQueue, ReplacedRingsGoToOneRetireThread) {
  PlaybackQueue queue(1'000);
  for (int flush = 0; flush < 3; ++flush) {
    ASSERT_EQ(queue.push_playback(ramp(10)), 0u);
    queue.flush_playback();
  }
  // The thread may not carry its name yet when the flushes return, so it is polled for up to ten
  // seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (retire_threads() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(retire_threads(), 1);
  // Starting it again succeeds without adding a second thread.
  EXPECT_TRUE(start_retire_thread());
  EXPECT_EQ(retire_threads(), 1);
}

// One producer pushing a counting sequence, the output callback reading it and
// a third thread flushing: the reader sees only whole, rising runs of the
// sequence, never samples from before a flush mixed with silence inside a run.
TEST(PlaybackQueue, ProducerConsumerAndFlusherTogether) {
  PlaybackQueue queue(4'096);
  queue.set_playback_format(48'000, 2);
  queue.set_playback_threshold(0);
  constexpr float last_value = 2'000'000.0f;  // exact in float
  std::atomic<bool> producing{true};

  std::thread producer([&] {
    // 333 does not divide the capacity of 4'096, so the pieces keep falling at different places in
    // the ring.
    std::vector<float> piece(333);
    float next = 1.0f;
    while (next <= last_value) {
      std::iota(piece.begin(), piece.end(), next);
      const std::size_t left = queue.push_playback(piece);
      // Moves on only past what was taken: with 33 left over, the next piece starts 300 higher and
      // sends the rest again, so the producer leaves no gaps itself.
      next += static_cast<float>(piece.size() - left);
    }
    producing = false;
  });
  std::thread flusher([&] {
    while (producing) queue.flush_playback();
  });

  std::vector<float> block(2 * 256);
  float highest = 0.0f;
  std::uint64_t taken_total = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Goes on after the producer ends until the queue is empty; the deadline keeps a stuck queue
  // from hanging the test.
  while ((producing || !queue.playback_is_drained()) && std::chrono::steady_clock::now() < deadline) {
    const std::uint64_t taken = queue.read_playback(block, 2);
    taken_total += taken;
    for (std::size_t frame = 0; frame < block.size() / 2; ++frame) {
      const float value = block[2 * frame];
      ASSERT_EQ(block[2 * frame + 1], value);
      if (frame < taken) {
        // Between blocks the values may jump ahead, since a flush drops samples, but they may not
        // repeat or go back.
        ASSERT_GT(value, highest) << frame;
        ASSERT_EQ(value, std::floor(value));
        if (frame > 0) {
          // Within one block they must follow each other by exactly 1, so a read may not join
          // audio from both sides of a flush.
          ASSERT_EQ(value, block[2 * (frame - 1)] + 1.0f);
        }
        highest = value;
      } else {
        ASSERT_EQ(value, 0.0f);
      }
    }
  }
  producer.join();
  flusher.join();
  EXPECT_GT(highest, 0.0f);
  // The last piece starts at 2'000'000 at most and holds 333 values, so 2'000'332 is the highest
  // possible.
  EXPECT_LT(highest, last_value + 333.0f);
  // Flushed samples were pushed but never read, so the reader may have fewer.
  EXPECT_LE(taken_total, queue.pushed());
  EXPECT_EQ(queue.consumed(), queue.pushed());
}

}  // namespace
}  // namespace kelvra::audio
