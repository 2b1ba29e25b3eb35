/*
 * Checks the input level and the two tasks that carry a venue run's data: one counts captured
 * chunks and passes them on to the engine, the other turns caption messages into the shared
 * caption state. The fixtures run the real tasks on their own runtime, feed them through channels
 * and read the results from snapshots or the engine's channel. A task ends when its sending side
 * is dropped, so a test can wait for the end instead of sleeping.
 */
#include "app/venue/venue_tasks.h"

#include <gtest/gtest.h>

#include "base/runtime.h"

namespace kelvra::app::venue {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(VenueInputLevel, IsTheRootMeanSquareOfEverySample) {
  EXPECT_FLOAT_EQ(venue_input_level({}), 0.0f);
  EXPECT_FLOAT_EQ(venue_input_level(std::vector<float>(8, 0.0f)), 0.0f);
  // Each square is 0.25, so the mean is 0.25 and its root 0.5. A plain average of these samples
  // would be 0. Empty input gives 0 instead of dividing by a zero count.
  EXPECT_FLOAT_EQ(venue_input_level(std::vector<float>{0.5f, -0.5f, 0.5f, -0.5f}), 0.5f);
}

// Runs one capture task for the life of the fixture. The test keeps the sender of the capture
// channel and the receiver of the engine channel; the opposite ends move into the task.
struct CaptureTaskFixture {
  CaptureTaskFixture() {
    generation = begin_venue_run(shares, VenuePhase::Connecting);
    task.emplace(runtime.spawn(venue_capture_task(shares, generation, std::move(capture.receiver), started_at, gate,
                                                  std::move(engine.sender))));
  }
  // Dropping the sender ends the task's input, and only then can the join return. The join comes
  // before the members are destroyed, and its limit keeps a stuck task from hanging here forever.
  ~CaptureTaskFixture() {
    { auto gone = std::move(capture.sender); }
    (void)task->join_for(30s);
  }

  void send(Clock::time_point at, std::size_t samples = 960) {
    // The default of 960 mono samples at 48 kHz is 20 ms of sound. Tests use other sizes to
    // recognise a chunk on the far side.
    audio::CaptureChunk chunk;
    chunk.samples.assign(samples, 0.5f);
    chunk.captured_at = at;
    // The chunk shares the flag that is current at this moment, so replacing the fixture's flag
    // later does not affect chunks already sent.
    chunk.stream_alive = alive;
    chunk.sample_rate = 48'000;
    chunk.channels = 1;
    ASSERT_TRUE(capture.sender.send_blocking(std::move(chunk)));
  }
  // The frames the task has counted so far reach `frames`.
  bool counted(std::uint64_t frames) {
    // The task counts on another thread, so the total is polled. Reaching it is enough here; a
    // test that needs the exact number compares a snapshot afterwards.
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
      if (venue_state_snapshot(shares).captured_frames >= frames) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  VenueShares shares;
  std::uint64_t generation = 0;
  std::shared_ptr<engine::CaptureStartMark> started_at = std::make_shared<engine::CaptureStartMark>();
  // The gate waits for two outputs, so opening one of them must not let sound through.
  std::shared_ptr<engine::VenueInputGate> gate = std::make_shared<engine::VenueInputGate>(2);
  audio::CaptureFlag alive = std::make_shared<std::atomic<bool>>(true);
  Channel<audio::CaptureChunk> capture = make_channel<audio::CaptureChunk>(128);
  Channel<engine::VenueChunk> engine = make_channel<engine::VenueChunk>(128);
  Runtime runtime{"kelvra-venue-test"};
  std::optional<TaskHandle<void>> task;
};

TEST(VenueCaptureTask, PassesOnlyWhatWasCapturedOnceEveryOutputWasReady) {
  CaptureTaskFixture fixture;
  // Each gate change waits until the task has taken the chunks before it.
  const auto t0 = Clock::now();
  fixture.send(t0);  // before capture started
  ASSERT_TRUE(fixture.counted(960));
  fixture.started_at->set(t0 + 1s);
  fixture.gate->open(0, t0 + 1s);
  fixture.send(t0 + 1s);  // one output is not ready
  // The chunk is counted although it is held back: 1920 frames so far, none passed on.
  ASSERT_TRUE(fixture.counted(960 * 2));
  fixture.gate->open(1, t0 + 2s);
  // One nanosecond too early is dropped, while a chunk at exactly the ready time passes. The 480
  // samples of the second one show which of the two arrived.
  fixture.send(t0 + 2s - 1ns);  // before the last output became ready
  fixture.send(t0 + 2s, 480);   // exactly at it
  // The task counts a chunk before it reads the gate: the gate may close
  // only once the chunk has passed it.
  auto first = fixture.engine.receiver.receive_for(30s);
  ASSERT_EQ(first.status, ReceiveStatus::Received);
  EXPECT_EQ(first.value->samples.size(), 480u);
  EXPECT_EQ(venue_state_snapshot(fixture.shares).captured_frames, 960u * 3 + 480);
  // A reconnect: the gate closes, the output becomes ready again later.
  fixture.gate->close(1);
  // This time lies after both earlier ready times, so only the closed gate can hold the chunk
  // back.
  fixture.send(t0 + 3s);
  ASSERT_TRUE(fixture.counted(960 * 4 + 480));
  fixture.gate->open(1, t0 + 4s);
  // 3.5 s is before the new ready time of 4 s, so sound from the gap stays out even though the
  // gate is open when the chunk is handled.
  fixture.send(t0 + 3500ms);  // captured while it reconnected
  fixture.send(t0 + 4s, 240);
  ASSERT_TRUE(fixture.counted(960 * 5 + 480 + 240));

  auto second = fixture.engine.receiver.receive_for(30s);
  ASSERT_EQ(second.status, ReceiveStatus::Received);
  EXPECT_EQ(second.value->samples.size(), 240u);
  // The 240-sample chunk was the last one sent, so an empty channel proves that just two of the
  // seven chunks were passed on.
  EXPECT_EQ(fixture.engine.receiver.try_receive().status, ReceiveStatus::Empty);
  EXPECT_FLOAT_EQ(venue_state_snapshot(fixture.shares).input_level, 0.5f);
}

TEST(VenueCaptureTask, ChunksOfAStreamThatIsGoneAreNotCounted) {
  CaptureTaskFixture fixture;
  fixture.alive->store(false);
  fixture.send(Clock::now());
  // A new flag is needed: setting the old one back to true could revive the first chunk while it
  // is still queued.
  fixture.alive = std::make_shared<std::atomic<bool>>(true);
  fixture.send(Clock::now(), 10);
  ASSERT_TRUE(fixture.counted(10));
  // With the first chunk counted the total would be 970.
  EXPECT_EQ(venue_state_snapshot(fixture.shares).captured_frames, 10u);
}

// Sets up a run with a given number of outputs. They may all share one queue, because these tests
// look at captions and play nothing.
struct CaptionTaskFixture {
  explicit CaptionTaskFixture(std::size_t outputs) {
    generation = begin_venue_run(shares, VenuePhase::Connecting);
    install_venue_outputs(shares, generation,
                          std::vector<std::shared_ptr<audio::PlaybackQueue>>(outputs, shares.primary_queue));
  }
  // Queues every message, ends the channel, then runs the task to its end.
  void run(std::size_t outputs, std::size_t index, const std::vector<engine::CaptionMessage>& messages) {
    // The messages are queued before any reader exists, so a list longer than the 128 slots would
    // block here. The output count must match the one given to the constructor.
    auto captions = make_channel<engine::CaptionMessage>(128);
    for (const auto& message : messages) ASSERT_TRUE(captions.sender.send_blocking(message));
    { auto gone = std::move(captions.sender); }
    auto task = runtime.spawn(
        venue_caption_task("zh", "en", std::move(captions.receiver), shares, outputs, generation, index));
    ASSERT_TRUE(task.join_for(30s));
  }

  VenueShares shares;
  std::uint64_t generation = 0;
  Runtime runtime{"kelvra-venue-test"};
};

// One spoken sentence as two final messages, first the original and then its translation, marked
// by the third field.
std::vector<engine::CaptionMessage> one_sentence() {
  using providers::TranscriptStage;
  return {{api::MeetingDirection::Speak, "你好。", false, TranscriptStage::Final},
          {api::MeetingDirection::Speak, "Hello.", true, TranscriptStage::Final}};
}

TEST(VenueCaptionTask, LabelsRecordedRowsWithTheTargetOnlyWhenThereAreSeveralOutputs) {
  CaptionTaskFixture single(1);
  single.run(1, 0, one_sentence());
  const VenueState alone = venue_state_snapshot(single.shares);
  ASSERT_EQ(alone.all_labelled_rows->size(), 1u);
  EXPECT_EQ((*alone.all_labelled_rows)[0].translation, "Hello.");
  EXPECT_EQ(*alone.caption_rows, *alone.all_labelled_rows);

  CaptionTaskFixture three(3);
  // Only output 1 of three gets captions, so the joined rows hold one entry and the two silent
  // outputs add nothing.
  three.run(3, 1, one_sentence());
  const VenueState several = venue_state_snapshot(three.shares);
  ASSERT_EQ(several.all_labelled_rows->size(), 1u);
  EXPECT_EQ((*several.all_labelled_rows)[0].translation, "[en] Hello.");
  EXPECT_EQ((*several.caption_rows)[0].translation, "Hello.");
  EXPECT_EQ(several.source_text, "你好。");
  // Every queued event was applied before the task ended.
  EXPECT_EQ(several.caption_revision, 2u);
}

}  // namespace
}  // namespace kelvra::app::venue
