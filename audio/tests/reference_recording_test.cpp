/*
 * Checks the path from captured microphone chunks to a finished mono 16-bit clip at 24 kHz. A fake
 * cubeb supplies the microphone; most tests open a stream on it and append chunks straight to the
 * recording, while one sends frames through the fake's stream to cover the delivery as well.
 * Progress and state are read while the recording runs, and finishing takes the handle and gives a
 * clip or a single failure. The chunk rules are also tested on a bare state, with no stream at
 * all.
 */
#include "audio/reference_recording.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "audio/tests/fake_cubeb.h"
#include "base/log.h"
#include "testing/result_assertions.h"

namespace kelvra::audio {
namespace {

using testing::FakeCubeb;

// One 20 ms block of interleaved frames, every channel of a frame set from
// `frame`.
std::vector<float> block(std::uint32_t rate_hz, std::vector<float> frame) {
  std::vector<float> samples;
  // A fiftieth of a second: 960 frames at 48,000 Hz, 882 at 44,100 Hz and 160 at 8,000 Hz, which
  // are the frame counts the tests expect.
  for (std::uint32_t i = 0; i < rate_hz / 50; ++i) samples.insert(samples.end(), frame.begin(), frame.end());
  return samples;
}

class ReferenceRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The single device has two channels at 48,000 Hz. Its id is what open() selects, and any
    // other id must fail to open.
    fake.inputs = {{.id = "mic", .name = "Mic", .max_channels = 2, .default_rate = 48000}};
    auto spawned = spawn_audio_controller(fake, environment);
    ASSERT_TRUE(spawned.ok()) << spawned.error().user_text;
    controller = value_of(std::move(spawned));
  }
  RecordingHandle open() {
    auto opened = open_recording_stream(controller, DeviceSelector::by_id("mic"));
    // ASSERT_TRUE returns without a value, so it cannot be used in a function that returns a
    // handle.
    EXPECT_TRUE(opened.ok());
    return value_of(std::move(opened));
  }
  static RecordingState state_of(const RecordingHandle& handle) {
    // Chunks from the stream can arrive on another thread, so the state is copied while the lock
    // is held. Callers then look at a consistent snapshot and not at a vector that may still grow.
    std::lock_guard lock(handle.recording->mutex);
    return handle.recording->state;
  }

  FakeCubeb fake;
  FakeEnvironment environment;
  log::Capture log;
  // Declared last and so destroyed first: the fixture lets go of the controller while the fake and
  // the environment it was spawned with still exist.
  std::shared_ptr<AudioController> controller;
};

TEST_F(ReferenceRecordingTest, AStereoMicrophoneBecomesMono16BitAt24k) {
  RecordingHandle handle = open();
  // Before the first chunk the limit and elapsed time count at 24,000 Hz.
  RecordingProgress before = recording_progress(handle);
  EXPECT_EQ(before.elapsed_ms, 0u);
  EXPECT_EQ(before.failure, RecordingFailure::None);
  EXPECT_FALSE(before.limit_reached);

  const std::vector<float> chunk = block(48000, {0.5f, -1.0f});  // mono -0.25
  // 100 blocks of 960 frames are 96,000 input frames, or 2 s, which make 48,000 samples at 24,000
  // Hz once everything has left the converter.
  for (int i = 0; i < 100; ++i) append_recording_chunk(*handle.recording, chunk, 2, 48000);

  const RecordingState state = state_of(handle);
  EXPECT_EQ(state.frames_recorded, 96000u);
  EXPECT_EQ(state.channels, 2);
  EXPECT_EQ(state.rate_hz, 48000u);
  // What the converter still holds back comes out when the recording ends.
  EXPECT_LE(state.samples.size(), 48000u);
  // Allows the converter to hold back up to 1,000 output samples at this point.
  EXPECT_GE(state.samples.size(), 47000u);
  // -0.25 × 32,767 is about -8,191. The sample is taken from the middle, away from where the
  // converter starts up.
  EXPECT_NEAR(state.samples[state.samples.size() / 2], -8191, 40);

  const RecordingProgress progress = recording_progress(handle);
  EXPECT_EQ(progress.elapsed_ms, 2000u);
  // The level is a magnitude of the mono mix, so -0.25 shows as 0.25; neither channel's own level
  // appears.
  EXPECT_FLOAT_EQ(progress.level, 0.25f);
  EXPECT_EQ(progress.failure, RecordingFailure::None);
  EXPECT_FALSE(progress.limit_reached);

  // Samples beyond full scale are accepted as long as they are finite, and the level shown stops
  // at 1.
  append_recording_chunk(*handle.recording, block(48000, {3.0f, 3.0f}), 2, 48000);
  EXPECT_FLOAT_EQ(recording_progress(handle).level, 1.0f);
}

// Goes through the stream's own delivery instead of calling append_recording_chunk, so the frames
// arrive some time after they were handed to the fake.
TEST_F(ReferenceRecordingTest, CapturedChunksReachTheRecordingAndStreamTroubleShowsInProgress) {
  RecordingHandle handle = open();
  auto stream = fake.last_stream();
  ASSERT_TRUE(stream->input_params);
  const std::vector<float> input = block(48000, {0.1f, 0.1f});
  for (int i = 0; i < 5; ++i) fake.record(*stream, input.data(), 960);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Five blocks of 20 ms make 100 ms. The deadline only keeps a lost chunk from hanging the test;
  // the expectations after the loop then report it.
  while (recording_progress(handle).elapsed_ms < 100 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_EQ(recording_progress(handle).elapsed_ms, 100u);
  EXPECT_EQ(state_of(handle).frames_recorded, 4800u);
  EXPECT_EQ(recording_progress(handle).failure, RecordingFailure::None);

  // The frames recorded so far are kept, but progress shows the failure at once, without waiting
  // for another chunk.
  fake.report(*stream, CUBEB_STATE_STOPPED);
  EXPECT_EQ(recording_progress(handle).failure, RecordingFailure::StreamEnded);
  // Lost audio outranks the ended stream.
  handle.stream.capture_stats()->dropped_frames.store(1);
  EXPECT_EQ(recording_progress(handle).failure, RecordingFailure::FramesLost);
}

TEST_F(ReferenceRecordingTest, LostFramesAloneShowAsFramesLost) {
  RecordingHandle handle = open();
  // A discontinuity counts as lost audio even when no dropped frame was counted and the stream is
  // still running.
  handle.stream.capture_stats()->discontinuities.store(1);
  EXPECT_EQ(recording_progress(handle).failure, RecordingFailure::FramesLost);
}

TEST_F(ReferenceRecordingTest, AnUnknownMicrophoneFailsToOpen) {
  auto opened = open_recording_stream(controller, DeviceSelector::by_id("gone"));
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), RecordingFailure::OpenFailed);
  // A failed open must not leave a stream behind, since the caller gets no handle with which to
  // close it.
  EXPECT_EQ(fake.live_streams(), 0);
}

// The two tags treat null differently: a chunk without a target skips the generation check, while
// a chunk without an alive flag is dropped as if its stream had ended.
TEST_F(ReferenceRecordingTest, TheSinkDropsChunksOfAnEndedStreamOrAnOldGeneration) {
  auto recording = std::make_shared<Recording>();
  CaptureSink sink = recording_sink(recording);
  auto alive = std::make_shared<std::atomic<bool>>(true);
  auto dead = std::make_shared<std::atomic<bool>>(false);
  // The generation now in force. A chunk carries the number it was captured under and is taken
  // only if that still equals this value, so 7 passes and 6 does not.
  auto target = std::make_shared<std::atomic<std::uint64_t>>(7);
  const auto chunk = [&](CaptureFlag flag, CaptureTarget tag, std::uint64_t generation) {
    return CaptureChunk{.samples = block(8000, {0.5f}),
                        .captured_at = {},
                        .stream_alive = std::move(flag),
                        .target = std::move(tag),
                        .generation = generation,
                        .sample_rate = 8000,
                        .channels = 1};
  };
  struct Case {
    const char* name;
    CaptureChunk chunk;
    bool appended;
  } cases[] = {
      {"untagged, stream alive", chunk(alive, nullptr, 0), true},
      {"stream ended", chunk(dead, nullptr, 0), false},
      {"no alive flag", chunk(nullptr, nullptr, 0), false},
      {"current generation", chunk(alive, target, 7), true},
      {"older generation", chunk(alive, target, 6), false},
  };
  std::uint64_t expected = 0;
  for (Case& c : cases) {
    sink(std::move(c.chunk));
    // One 20 ms block at 8,000 Hz. The count runs on over the cases, so a chunk wrongly taken or
    // dropped shows in its own case; two of the five are taken, for 320 frames in the end.
    if (c.appended) expected += 160;
    std::lock_guard lock(recording->mutex);
    EXPECT_EQ(recording->state.frames_recorded, expected) << c.name;
  }
}

TEST_F(ReferenceRecordingTest, StopsAtSixtySecondsOfInputAndCutsTheCrossingChunk) {
  RecordingHandle handle = open();
  Recording& recording = *handle.recording;
  const std::vector<float> second(8000, 0.25f);
  // 59 chunks of 8,000 frames leave the recording at 472,000, one second short of the limit of 60
  // × 8,000 = 480,000 input frames.
  for (int i = 0; i < 59; ++i) append_recording_chunk(recording, second, 1, 8000);
  EXPECT_FALSE(recording_progress(handle).limit_reached);
  const std::vector<float> crossing(12000, 0.25f);
  // 12,000 more frames would reach 484,000, so only the first 8,000 of this chunk are kept.
  append_recording_chunk(recording, crossing, 1, 8000);
  EXPECT_EQ(state_of(handle).frames_recorded, 480000u);
  const std::size_t samples = state_of(handle).samples.size();
  // 60 s at 24,000 Hz. Fewer are allowed here because the converter may still hold a tail until
  // the recording is finished.
  EXPECT_LE(samples, 1440000u);

  append_recording_chunk(recording, second, 1, 8000);
  // Past the limit even a chunk of another format is ignored, not a failure.
  append_recording_chunk(recording, second, 1, 16000);
  EXPECT_EQ(state_of(handle).frames_recorded, 480000u);
  EXPECT_EQ(state_of(handle).samples.size(), samples);
  const RecordingProgress progress = recording_progress(handle);
  EXPECT_EQ(progress.elapsed_ms, 60000u);
  EXPECT_TRUE(progress.limit_reached);
  EXPECT_EQ(progress.failure, RecordingFailure::None);
}

// While recording, the sample count may lag behind the input; finishing drains the converter, so
// here the count must be exact: 96,000 frames at 48,000 Hz give 48,000 samples.
TEST_F(ReferenceRecordingTest, FinishingGivesExactlyTheRecordedDurationAt24k) {
  RecordingHandle handle = open();
  const std::vector<float> chunk = block(48000, {0.5f, -1.0f});
  for (int i = 0; i < 100; ++i) append_recording_chunk(*handle.recording, chunk, 2, 48000);
  auto clip = finish_recording(std::move(handle));
  ASSERT_TRUE(clip.ok()) << static_cast<int>(clip.error());
  EXPECT_EQ(clip->sample_rate, recording_rate_hz);
  EXPECT_EQ(clip->sample_count, 48000u);
  EXPECT_EQ(clip->duration_ms, 2000u);
  EXPECT_NEAR(clip->rms, 0.25f, 0.01f);  // the mono mix of 0.5 and -1
  // Finishing consumes the handle and closes its stream.
  EXPECT_EQ(fake.live_streams(), 0);
}

TEST_F(ReferenceRecordingTest, FinishingAfterTheLimitKeepsSixtySeconds) {
  RecordingHandle handle = open();
  const std::vector<float> second(8000, 0.25f);
  // The 61st second falls wholly past the limit. It must neither lengthen the clip nor turn the
  // finish into a failure.
  for (int i = 0; i < 61; ++i) append_recording_chunk(*handle.recording, second, 1, 8000);
  auto clip = finish_recording(std::move(handle));
  ASSERT_TRUE(clip.ok()) << static_cast<int>(clip.error());
  EXPECT_EQ(clip->sample_count, 60u * recording_rate_hz);
  EXPECT_EQ(clip->duration_ms, 60000u);
}

TEST_F(ReferenceRecordingTest, FinishingReportsWhatWentWrong) {
  const std::vector<float> sound = block(48000, {0.5f, 0.5f});
  struct Case {
    const char* name;
    // Runs between opening and finishing. It gets the fake as well, because a stream's end is
    // reported there and not through the handle.
    std::function<void(RecordingHandle&, FakeCubeb&)> meanwhile;
    RecordingFailure failure;
  } cases[] = {
      {"no chunk at all", [](RecordingHandle&, FakeCubeb&) {}, RecordingFailure::NothingRecorded},
      {"only zeros",
       [](RecordingHandle& handle, FakeCubeb&) {
         // Frames were recorded here, yet a clip of nothing but zeros is reported the same way as
         // one without any chunk.
         append_recording_chunk(*handle.recording, block(48000, {0.0f, 0.0f}), 2, 48000);
       },
       RecordingFailure::NothingRecorded},
      {"a non-finite sample",
       [&](RecordingHandle& handle, FakeCubeb&) {
         append_recording_chunk(*handle.recording, sound, 2, 48000);
         // One stereo frame with an infinite sample. The good block before it does not save the
         // recording.
         append_recording_chunk(*handle.recording, std::vector<float>{std::numeric_limits<float>::infinity(), 0.0f}, 2, 48000);
       },
       RecordingFailure::InvalidAudio},
      {"lost frames",
       [&](RecordingHandle& handle, FakeCubeb&) {
         append_recording_chunk(*handle.recording, sound, 2, 48000);
         handle.stream.capture_stats()->discontinuities.store(1);
       },
       RecordingFailure::FramesLost},
      {"the stream stopped",
       [&](RecordingHandle& handle, FakeCubeb& fake) {
         // Sound was already recorded, so the failure comes from the stopped stream and not from
         // an empty recording.
         append_recording_chunk(*handle.recording, sound, 2, 48000);
         fake.report(*fake.last_stream(), CUBEB_STATE_STOPPED);
       },
       RecordingFailure::StreamEnded},
      // The ended stream decides before the lost frames.
      {"the stream failed and lost frames",
       [&](RecordingHandle& handle, FakeCubeb& fake) {
         handle.stream.capture_stats()->dropped_frames.store(1);
         fake.report(*fake.last_stream(), CUBEB_STATE_ERROR);
       },
       RecordingFailure::StreamEnded},
  };
  for (const Case& c : cases) {
    // A new stream for every case, so `last_stream()` is the one this case opened and a stream
    // left over from an earlier case would show in the count below.
    RecordingHandle handle = open();
    c.meanwhile(handle, fake);
    auto clip = finish_recording(std::move(handle));
    ASSERT_FALSE(clip.ok()) << c.name;
    EXPECT_EQ(clip.error(), c.failure) << c.name;
    EXPECT_EQ(fake.live_streams(), 0) << c.name;
  }
}

// The recording holds good sound and its stream is running, so the second owner is the only thing
// in the way. Finishing refuses while another holder could still reach the samples, and reports it
// as StreamEnded.
TEST_F(ReferenceRecordingTest, ARecordingStillHeldElsewhereCannotBeFinished) {
  RecordingHandle handle = open();
  append_recording_chunk(*handle.recording, block(48000, {0.5f, 0.5f}), 2, 48000);
  const std::shared_ptr<Recording> elsewhere = handle.recording;
  auto clip = finish_recording(std::move(handle));
  ASSERT_FALSE(clip.ok());
  EXPECT_EQ(clip.error(), RecordingFailure::StreamEnded);
}

// Calls record_captured_chunk on a local state, which no other thread sees, so no lock is needed.
TEST(RecordCapturedChunk, InvalidAudioFailsTheRecordingAndLaterChunksAreIgnored) {
  struct Chunk {
    std::vector<float> samples;
    std::uint16_t channels;
    std::uint32_t rate_hz;
  };
  const float infinity = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Also the chunk sent after each failure. It is valid and has the format of the cases that begin
  // with it, so in those only the earlier failure can be the reason it is ignored.
  const Chunk stereo{block(48000, {0.1f, 0.1f}), 2, 48000};
  struct Case {
    const char* name;
    std::vector<Chunk> chunks;
    RecordingFailure failure;
    // Frames kept after all chunks of the case. A bad chunk is refused whole: with {0.1, infinity}
    // the count stays 0 although the first sample is fine. Chunks before it stay, hence 960 where
    // the rate or the channels change. The format is checked even for an empty chunk, so 33
    // channels fail without a sample.
    std::uint64_t frames;
  } cases[] = {
      {"33 channels", {{std::vector<float>(33 * 160, 0.1f), 33, 8000}}, RecordingFailure::InvalidAudio, 0},
      {"no channel", {{std::vector<float>(160, 0.1f), 0, 8000}}, RecordingFailure::InvalidAudio, 0},
      {"7,999 Hz", {{std::vector<float>(160, 0.1f), 1, 7999}}, RecordingFailure::InvalidAudio, 0},
      {"192,001 Hz", {{std::vector<float>(160, 0.1f), 1, 192001}}, RecordingFailure::InvalidAudio, 0},
      {"infinite sample", {{{0.1f, infinity}, 1, 8000}}, RecordingFailure::InvalidAudio, 0},
      {"NaN sample", {{{nan, 0.1f}, 1, 8000}}, RecordingFailure::InvalidAudio, 0},
      {"partial frame", {{{0.1f, 0.1f, 0.1f}, 2, 8000}}, RecordingFailure::InvalidAudio, 0},
      {"empty with 33 channels", {{{}, 33, 8000}}, RecordingFailure::InvalidAudio, 0},
      {"rate changes", {stereo, {block(44100, {0.1f, 0.1f}), 2, 44100}}, RecordingFailure::InvalidAudio, 960},
      {"channels change", {stereo, {block(48000, {0.1f}), 1, 48000}}, RecordingFailure::InvalidAudio, 960},
      {"32 channels at 192,000 Hz", {{std::vector<float>(32 * 3840, 0.1f), 32, 192000}}, RecordingFailure::None,
       3840},
      {"one channel at 8,000 Hz", {{block(8000, {0.1f}), 1, 8000}}, RecordingFailure::None, 160},
      // An empty chunk does not fix the format.
      {"empty, then another format", {{{}, 2, 48000}, {block(8000, {0.1f}), 1, 8000}}, RecordingFailure::None,
       160},
  };
  for (const Case& c : cases) {
    RecordingState state;
    for (const Chunk& chunk : c.chunks) record_captured_chunk(state, chunk.samples, chunk.channels, chunk.rate_hz);
    EXPECT_EQ(state.failure, c.failure) << c.name;
    EXPECT_EQ(state.frames_recorded, c.frames) << c.name;
    if (c.failure == RecordingFailure::None) continue;
    const std::size_t samples = state.samples.size();
    // Failure is final: a valid chunk must change neither the frames counted nor the samples
    // already converted.
    record_captured_chunk(state, stereo.samples, stereo.channels, stereo.rate_hz);
    EXPECT_EQ(state.frames_recorded, c.frames) << c.name;
    EXPECT_EQ(state.samples.size(), samples) << c.name;
  }
}

}  // namespace
}  // namespace kelvra::audio
