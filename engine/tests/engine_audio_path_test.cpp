/*
 * Pushes synthetic capture blocks through an engine audio path and checks the 16-bit mono batches
 * and the silence that come out. The path carries state from call to call: a partial batch, the
 * resampler, the stream's origin and the capture's timing. The order of pushes and fills within a
 * test therefore matters, and a test builds a new path where it needs a clean start. Times are
 * passed in as values, so nothing here waits on a real clock.
 */
#include "engine/engine_audio_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelvra::engine {
namespace {

using namespace std::chrono_literals;
using api::MeetingDirection;
using providers::ProviderKind;

const CaptureTime at{std::chrono::hours(1)};

// Leaves the origin empty and gives no capture stamp, so a block is not judged stale unless a test
// sets an origin on it afterwards.
CapturedAudio block_of(std::vector<float> samples, std::uint32_t rate, std::uint16_t channels = 1,
                       CaptureSource source = CaptureSource::Microphone) {
  return CapturedAudio{std::move(samples), channels, source, rate, std::nullopt};
}

std::vector<std::int16_t> samples_of(const ByteBuffer& bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The low byte comes first, and the cast restores the sign: bytes 0x01, 0x80 make 0x8001,
    // which is -32767.
    samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return samples;
}

TEST(EngineAudioPath, BatchesAreOneTickOfTheProviderRate) {
  struct Row {
    ProviderKind kind;
    std::uint32_t rate;
    std::size_t bytes;
  };
  // Sizes follow from two bytes a sample: 2,560 bytes at 16 kHz are 1,280 samples or 80 ms, 3,200
  // bytes are 100 ms, and 9,600 bytes at 24 kHz are 200 ms.
  for (const Row& row : {Row{ProviderKind::DoubaoAst, 16'000, 2'560}, Row{ProviderKind::GeminiLiveTranslate, 16'000, 3'200},
                         Row{ProviderKind::OpenAiTranslate, 24'000, 9'600}, Row{ProviderKind::QwenLiveTranslate, 16'000, 3'200}}) {
    const EngineAudioPath path = new_engine_audio_path(MeetingDirection::Speak, row.kind);
    EXPECT_EQ(path.provider_rate, row.rate);
    EXPECT_EQ(path.batch_bytes, row.bytes);
    // The size is held both in the path and in its batcher, and the two must agree.
    EXPECT_EQ(path.batcher.batch_bytes(), row.bytes);
  }
}

TEST(EngineAudioPath, ConvertsMixesAndBatches) {
  EngineAudioPath path = new_engine_audio_path(MeetingDirection::Speak, ProviderKind::DoubaoAst);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Stereo frames whose average is each edge value; 1,280 frames make one batch.
  std::vector<float> stereo;
  // Both channels get the same value, so the average is the value itself. Values beyond 1.0 are
  // clamped, NaN becomes 0, and scaling by 32,767 truncates: 0.5 gives 16,383.5 and then 16,383.
  for (float value : {-2.0f, -1.0f, 1.0f, 2.0f, 0.5f, -0.5f, nan}) stereo.insert(stereo.end(), {value, value});
  stereo.resize(2 * 1280, 0.0f);
  auto batches = push_capture_chunk(path, block_of(stereo, 16'000, 2), at);
  ASSERT_EQ(batches.size(), 1u);
  const auto samples = samples_of(batches[0]);
  EXPECT_EQ(std::vector<std::int16_t>(samples.begin(), samples.begin() + 7),
            (std::vector<std::int16_t>{-32767, -32767, 32767, 32767, 16383, -16383, 0}));
  // A final partial frame is divided by the full channel count.
  EngineAudioPath odd = new_engine_audio_path(MeetingDirection::Speak, ProviderKind::DoubaoAst);
  std::vector<float> five(2 * 1279, 0.0f);
  // The lone sample is half a stereo frame: 0.5 / 2 = 0.25, which scales to 8,191. It also has to
  // count as frame 1,280, because 1,279 frames are 2,558 bytes and would complete no batch.
  five.push_back(0.5f);
  auto odd_batches = push_capture_chunk(odd, block_of(five, 16'000, 2), at);
  ASSERT_EQ(odd_batches.size(), 1u);
  EXPECT_EQ(samples_of(odd_batches[0]).back(), 8191);
}

TEST(EngineAudioPath, ABatchEveryFourthBlockOf20Ms) {
  EngineAudioPath path = new_engine_audio_path(MeetingDirection::Speak, ProviderKind::DoubaoAst);
  for (int push = 1; push <= 8; ++push) {
    // A channel count of zero is taken as mono: 320 samples are 640 bytes, so four pushes make
    // exactly 2,560.
    const auto batches = push_capture_chunk(path, block_of(std::vector<float>(320, 0.1f), 16'000, 0), at);
    EXPECT_EQ(batches.size(), push % 4 == 0 ? 1u : 0u) << "push " << push;
  }
}

TEST(EngineAudioPath, ResamplesToTheProviderRate) {
  EngineAudioPath path = new_engine_audio_path(MeetingDirection::Speak, ProviderKind::OpenAiTranslate);
  std::size_t bytes = 0;
  // Two seconds of 48 kHz stereo in 20 ms blocks give 24 kHz mono: 9,600-byte batches.
  for (int block = 0; block < 100; ++block) {
    for (const auto& batch : push_capture_chunk(path, block_of(std::vector<float>(2 * 960, 0.2f), 48'000, 2), at)) {
      EXPECT_EQ(batch.size(), 9'600u);
      bytes += batch.size();
    }
  }
  // Two seconds at 24 kHz are 96,000 bytes, ten batches at most. The lower bound allows for one
  // batch not yet complete when the input stops.
  EXPECT_GE(bytes, 9u * 9'600u);
  EXPECT_LE(bytes, 10u * 9'600u);
}

// The estimate a loop wakes by: no batch before the block it names, and,
// once the resampler it counts through exists, the batch at that block.
TEST(EngineAudioPath, TheBlocksBeforeTheNextBatchAreForeseen) {
  struct Row {
    ProviderKind kind;
    std::uint32_t rate;
    std::uint16_t channels;
    std::size_t frames;
  };
  // The rows cover equal rates, downsampling, upsampling and blocks that don't divide a batch
  // evenly: 1,024 frames at 48 kHz are about 341.3 samples at 16 kHz, so the number of blocks per
  // batch varies.
  for (const Row& row : {Row{ProviderKind::DoubaoAst, 16'000, 1, 320}, Row{ProviderKind::OpenAiTranslate, 48'000, 2, 960},
                         Row{ProviderKind::OpenAiTranslate, 16'000, 1, 320}, Row{ProviderKind::GeminiLiveTranslate, 44'100, 1, 441},
                         Row{ProviderKind::QwenLiveTranslate, 48'000, 1, 1'024}}) {
    SCOPED_TRACE(::testing::Message() << providers::provider_kind_name(row.kind) << " " << row.rate << " Hz x"
                                      << row.channels << ", " << row.frames << " frames");
    EngineAudioPath path = new_engine_audio_path(MeetingDirection::Speak, row.kind);
    const auto next_block = [&] { return push_capture_chunk(path, block_of(std::vector<float>(row.frames * row.channels, 0.25f), row.rate, row.channels), at); };
    for (int batches = 0; batches < 6;) {
      // Read before the pushes below, since they can create the resampler and the estimate was
      // made without it.
      const bool counted = row.rate == path.provider_rate || path.resampler.has_value();
      const std::size_t foreseen = capture_blocks_before_batch(path, row.frames, row.rate, 1'000);
      // Pushes one block fewer than foreseen, and none of them may complete a batch. With 4
      // foreseen, three come back empty here and the fourth is pushed below.
      for (std::size_t pushed = 1; pushed < foreseen; ++pushed) ASSERT_TRUE(next_block().empty()) << "block " << pushed << " of " << foreseen;
      const bool batch = !next_block().empty();
      if (counted) {
        ASSERT_TRUE(batch) << foreseen << " blocks foreseen";
      }
      // Adds 1 only when a batch came, so the loop runs until six batches have been seen, carrying
      // leftovers from one estimate into the next.
      batches += batch;
    }
  }
  // Tiny blocks: no more than asked for.
  const EngineAudioPath path = new_engine_audio_path(MeetingDirection::Speak, ProviderKind::DoubaoAst);
  // Ten samples are 20 bytes, so a batch would need 128 blocks; the answer stops at the limit of
  // 32.
  EXPECT_EQ(capture_blocks_before_batch(path, 10, 16'000, 32), 32u);
}

// Silence stands in for a capture only once it is late by more than the
// longest bunch it has delivered and a tick: 100 ms bunches here, on 100 ms
// Gemini ticks.
TEST(EngineAudioPath, SilenceFillsTicksOnceTheCaptureIsLateByMoreThanItsPeriod) {
  EngineAudioPath path = new_engine_audio_path(MeetingDirection::Speak, ProviderKind::GeminiLiveTranslate);
  EXPECT_EQ(take_silence_fill(path, at), ByteBuffer(3'200, 0)) << "no capture yet";
  EXPECT_EQ(take_silence_fill(path, at + 100ms), ByteBuffer(3'200, 0));
  // Five 20 ms blocks with one arrival time form a 100 ms bunch. They fill exactly one 3,200-byte
  // batch, so no partial batch is left over.
  const auto bunch = [&](CaptureTime arrival) {
    for (int block = 0; block < 5; ++block) (void)push_capture_chunk(path, block_of(std::vector<float>(320, 0.1f), 16'000), arrival);
  };
  bunch(at + 150ms);
  EXPECT_EQ(quiet_until(path), at + 150ms + 100ms + 100ms);
  EXPECT_EQ(take_silence_fill(path, at + 200ms), std::nullopt);
  // The limit itself still counts as on time; silence starts only after it, at 351 ms.
  EXPECT_EQ(take_silence_fill(path, at + 350ms), std::nullopt);
  EXPECT_EQ(take_silence_fill(path, at + 351ms), ByteBuffer(3'200, 0));
  // A bunch that comes in two parts a moment apart is one.
  bunch(at + 400ms);
  bunch(at + 405ms);
  // The two parts merge into one 200 ms bunch, which moves the limit to 705 ms. Counted apart they
  // would give 605 ms, and the tick at 700 ms would be filled.
  EXPECT_EQ(quiet_until(path), at + 405ms + 200ms + 100ms);
  EXPECT_EQ(take_silence_fill(path, at + 700ms), std::nullopt);
  // Once stopping is set, neither silence nor audio leaves the path, not even for a 1,600-sample
  // block that is a whole batch.
  path.stopping = true;
  EXPECT_EQ(take_silence_fill(path, at + 10s), std::nullopt);
  EXPECT_TRUE(push_capture_chunk(path, block_of(std::vector<float>(1600, 0.1f), 16'000), at + 10s).empty());
}

TEST(EngineAudioPath, EachDirectionTakesOnlyItsSources) {
  EngineAudioPath speak = new_engine_audio_path(MeetingDirection::Speak, ProviderKind::DoubaoAst);
  auto alive = std::make_shared<std::atomic<bool>>(true);
  CapturedAudio meeting = block_of(std::vector<float>(1280, 0.1f), 16'000, 1, CaptureSource::MeetingBus);
  meeting.origin = CaptureOrigin{alive, nullptr, 0};
  EXPECT_TRUE(push_capture_chunk(speak, std::move(meeting), at).empty());
  ASSERT_TRUE(speak.origin);  // adopted, but not taken as audio
  EXPECT_EQ(speak.origin->stream_alive, alive);
  // The refused block did not count as heard, so silence is due even at the very moment it
  // arrived.
  EXPECT_TRUE(take_silence_fill(speak, at));

  EngineAudioPath listen = new_engine_audio_path(MeetingDirection::Listen, ProviderKind::DoubaoAst);
  EXPECT_TRUE(push_capture_chunk(listen, block_of(std::vector<float>(1280, 0.1f), 16'000), at).empty());
  for (CaptureSource source : {CaptureSource::MeetingBus, CaptureSource::Application, CaptureSource::System}) {
    // Each block is exactly one batch, so nothing carries over and each source is judged on its
    // own.
    EXPECT_EQ(push_capture_chunk(listen, block_of(std::vector<float>(1280, 0.1f), 16'000, 1, source), at).size(), 1u);
  }
}

TEST(EngineAudioPath, StaleCaptureIsDroppedAndANewStreamStartsAfresh) {
  EngineAudioPath path = new_engine_audio_path(MeetingDirection::Speak, ProviderKind::DoubaoAst);
  auto first = std::make_shared<std::atomic<bool>>(true);
  // Without a target counter, only the stream's alive flag can make such a block stale.
  auto tagged = [](std::shared_ptr<std::atomic<bool>> alive, std::size_t frames) {
    CapturedAudio block = block_of(std::vector<float>(frames, 0.1f), 16'000);
    block.origin = CaptureOrigin{std::move(alive), nullptr, 0};
    return block;
  };
  // 1,000 samples are 2,000 bytes, 560 short of a batch. This remainder shows below whether a
  // later block was added, dropped or caused a reset.
  EXPECT_TRUE(push_capture_chunk(path, tagged(first, 1000), at).empty());
  EXPECT_EQ(path.batcher.pending_bytes(), 2000u);

  // A stopped stream's block leaves everything as it was.
  auto dead = std::make_shared<std::atomic<bool>>(false);
  EXPECT_TRUE(push_capture_chunk(path, tagged(dead, 1280), at).empty());
  EXPECT_EQ(path.origin->stream_alive, first);
  EXPECT_EQ(path.batcher.pending_bytes(), 2000u);

  // A routing counter that moved on makes the block stale too.
  auto target = std::make_shared<std::atomic<std::uint64_t>>(5);
  // The stream is still alive here, so only the mismatch between generation 4 and the counter's 5
  // can reject the block.
  CapturedAudio rerouted = tagged(first, 1280);
  rerouted.origin->target = target;
  rerouted.origin->generation = 4;
  EXPECT_TRUE(push_capture_chunk(path, std::move(rerouted), at).empty());
  EXPECT_EQ(path.batcher.pending_bytes(), 2000u);

  // The first block of another stream discards the partial batch of the old one.
  auto second = std::make_shared<std::atomic<bool>>(true);
  // Had the old 2,000 bytes been kept, the total of 4,000 would have released a batch mixing both
  // streams.
  EXPECT_TRUE(push_capture_chunk(path, tagged(second, 1000), at).empty());
  EXPECT_EQ(path.batcher.pending_bytes(), 2000u);
  EXPECT_EQ(push_capture_chunk(path, tagged(second, 280), at).size(), 1u);

  // Found stale on a tick: reset and forgotten.
  (void)push_capture_chunk(path, tagged(second, 100), at);
  // The path's origin shares this flag, so the tick can notice the stopped stream without a new
  // block arriving.
  second->store(false);
  EXPECT_TRUE(take_silence_fill(path, at));
  EXPECT_FALSE(path.origin);
  EXPECT_EQ(path.batcher.pending_bytes(), 0u);
}

TEST(EngineAudioPath, SendingWithoutAProviderSucceeds) {
  // With no provider to send to, the batch is not an error, so callers need no null check of their
  // own.
  EXPECT_TRUE(send_provider_audio(nullptr, ProviderKind::DoubaoAst, ByteBuffer(2'560, 0)).ok());
}

}  // namespace
}  // namespace kelvra::engine
