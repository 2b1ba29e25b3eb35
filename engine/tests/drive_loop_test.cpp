#include "engine/drive_loop.h"

#include <gtest/gtest.h>

#include "engine/tests/drive_fixture.h"

namespace kelvra::engine::testing {
namespace {

using kelvra::testing::fake_audio;
using kelvra::testing::fake_ended;
using kelvra::testing::fake_failed;
using kelvra::testing::fake_notice;
using kelvra::testing::fake_transcript;
using kelvra::testing::fake_usage;
using kelvra::testing::FakeClose;
using kelvra::testing::FakeConnect;
using providers::ProviderError;

bool all_zero(const ByteBuffer& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

// One silent batch of the kind's size and rate on every tick without audio.
class SilenceByKind : public ::testing::TestWithParam<ProviderKind> {};

TEST_P(SilenceByKind, EveryTickWithoutAudioSendsOneBatchOfSilence) {
  DriveFixture fixture(GetParam());
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  for (std::size_t tick = 1; tick <= 3; ++tick) {
    fixture.tick();
    ASSERT_TRUE(fixture.fake.wait_for_sent(tick));
  }
  const auto sent = fixture.fake.sent();
  ASSERT_EQ(sent.size(), 3u);
  for (const auto& batch : sent) {
    EXPECT_EQ(batch.pcm.size(), provider_batch_bytes(GetParam()));
    EXPECT_EQ(batch.sample_rate, providers::input_sample_rate(GetParam()));
    EXPECT_TRUE(all_zero(batch.pcm));
  }
  EXPECT_EQ(sent[1].at - sent[0].at, providers::audio_tick(GetParam()));
  fixture.stop.sender.send(true);
  EXPECT_TRUE(fixture.result_of(task).ok());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SilenceByKind,
                         ::testing::Values(ProviderKind::DoubaoAst, ProviderKind::GeminiLiveTranslate,
                                           ProviderKind::OpenAiTranslate, ProviderKind::QwenLiveTranslate));

TEST(DriveLoop, MissedTicksAreSkippedNotSentInABurst) {
  DriveFixture fixture;
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  const auto start = fixture.clock.steady_now();
  fixture.clock.advance(3 * 80ms + 40ms);
  ASSERT_TRUE(fixture.fake.wait_for_sent(1));
  // The next tick is the next point of the grid: 320 ms after the start.
  ASSERT_TRUE(fixture.clock.wait_for_waiter_at(start + 320ms));
  EXPECT_EQ(fixture.fake.sent().size(), 1u);
  fixture.clock.advance(40ms);
  ASSERT_TRUE(fixture.fake.wait_for_sent(2));
  EXPECT_EQ(fixture.fake.sent()[1].at - start, 320ms);
  fixture.stop.sender.send(true);
  EXPECT_TRUE(fixture.result_of(task).ok());
}

// Silence follows the second whole tick period without audio: a capture may
// deliver up to a period late. The ticks before it would send nothing, so
// the loop sleeps through them; audio that comes after a tick counts for the
// next one, as it would had the loop woken.
TEST(DriveLoop, CapturedAudioGoesOutInWholeBatchesAndSilenceFollowsTwoPeriodsWithout) {
  DriveFixture fixture;  // Doubao: 1,280 samples at 16 kHz per batch
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  const auto start = fixture.clock.steady_now();
  // Four 20 ms blocks at 16 kHz make one batch; 0.25 becomes 8,191.
  const auto send_batch = [&] {
    for (int block = 0; block < 4; ++block) ASSERT_EQ(fixture.capture.sender.try_send(mono_block(320, 16'000)).status, SendStatus::Sent);
  };
  send_batch();
  ASSERT_TRUE(fixture.fake.wait_for_sent(1));
  const auto batch = fixture.fake.sent()[0].pcm;
  ASSERT_EQ(batch.size(), 2560u);
  EXPECT_EQ(batch[0] | batch[1] << 8, 8191);
  ASSERT_TRUE(fixture.clock.wait_for_waiter_at(start + 240ms));
  fixture.clock.advance(120ms);  // past the tick at 80 ms
  send_batch();
  ASSERT_TRUE(fixture.fake.wait_for_sent(2));
  // The tick at 160 ms closes the period the second batch came in, the one
  // at 240 ms the first without audio.
  ASSERT_TRUE(fixture.clock.wait_for_waiter_at(start + 320ms));
  fixture.clock.advance(200ms);
  ASSERT_TRUE(fixture.fake.wait_for_sent(3));
  EXPECT_FALSE(all_zero(fixture.fake.sent()[1].pcm));
  EXPECT_TRUE(all_zero(fixture.fake.sent()[2].pcm));
  EXPECT_EQ(fixture.fake.sent()[2].at - start, 320ms);
  fixture.stop.sender.send(true);
  EXPECT_TRUE(fixture.result_of(task).ok());
  EXPECT_EQ(fixture.fake.sent().size(), 3u);
}

// A microphone on PipeWire arrives in whole graph cycles: here 42.7 ms ones
// (2,048 frames at 48 kHz), each handing on the 80 ms fragments completed by
// its end, so they come 43 to 85 ms apart and now and then a whole tick
// period passes without one. The capture keeps real time all the same: the
// provider gets its audio alone, never silence in between.
TEST(DriveLoop, ACaptureDeliveredInGraphCyclesGetsNoSilenceBetween) {
  DriveFixture fixture;  // Doubao: 80 ms ticks, four 20 ms blocks per batch
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  const auto start = fixture.clock.steady_now();
  const auto cycle = std::chrono::nanoseconds(42'666'667);
  const auto cycles_start = start + 50ms;  // where the cycles fall against the tick grid
  std::size_t delivered = 0;
  for (int cycles = 1; cycles <= 45; ++cycles) {
    const auto now = cycles_start + cycles * cycle;
    fixture.clock.advance(now - fixture.clock.steady_now());
    ASSERT_TRUE(fixture.clock.wait_for_waiter_after(now));
    const auto completed = static_cast<std::size_t>((cycles * cycle) / 80ms);
    const std::size_t sent_before = fixture.fake.sent().size();
    const std::size_t fragments = completed - delivered;
    for (; delivered < completed; ++delivered) {
      for (int block = 0; block < 4; ++block) ASSERT_EQ(fixture.capture.sender.try_send(mono_block(320, 16'000)).status, SendStatus::Sent);
    }
    ASSERT_TRUE(fixture.fake.wait_for_sent(sent_before + fragments));
  }
  fixture.stop.sender.send(true);
  EXPECT_TRUE(fixture.result_of(task).ok());
  // The ticks before the first fragment send silence: the capture had not started.
  const auto sent = fixture.fake.sent();
  const auto first_audio = std::find_if(sent.begin(), sent.end(), [](const auto& batch) { return !all_zero(batch.pcm); });
  ASSERT_NE(first_audio, sent.end());
  EXPECT_EQ(static_cast<std::size_t>(sent.end() - first_audio), delivered);
  EXPECT_TRUE(std::none_of(first_audio, sent.end(), [](const auto& batch) { return all_zero(batch.pcm); }));
}

// A capture that keeps real time in bunches longer than two ticks: a
// PipeWire graph cycle of 8,192 frames at 48 kHz (170.7 ms), each bunch
// the 20 ms blocks its cycle completed, stamped by the capture's frame
// count; and a source that hands on 1.5 s at once every 1.5 s, each block
// stamped as it arrives. The provider gets all of it, and no silence once
// it has begun.
struct BunchCase {
  const char* name;
  std::chrono::nanoseconds cycle;
  int cycles;
  bool stamped_on_arrival;
};

class BunchedCapture : public ::testing::TestWithParam<BunchCase> {};

TEST_P(BunchedCapture, GetsNoSilenceBetweenItsBunchesAndLosesNothing) {
  const BunchCase& row = GetParam();
  DriveFixture fixture;  // Doubao: 80 ms ticks, four 20 ms blocks per batch
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  const auto start = fixture.clock.steady_now();
  std::size_t delivered = 0;
  for (int cycle = 1; cycle <= row.cycles; ++cycle) {
    const auto now = start + cycle * row.cycle;
    fixture.clock.advance(now - fixture.clock.steady_now());
    ASSERT_TRUE(fixture.clock.wait_for_waiter_after(now));
    const std::size_t sent_before = fixture.fake.sent().size();
    const std::size_t batches_before = delivered / 4;
    const auto completed = static_cast<std::size_t>((cycle * row.cycle) / 20ms);
    for (; delivered < completed; ++delivered) {
      CapturedAudio block = mono_block(320, 16'000);
      block.captured_at = row.stamped_on_arrival ? now - 20ms : start + static_cast<int>(delivered) * 20ms;
      ASSERT_EQ(fixture.capture.sender.try_send(std::move(block)).status, SendStatus::Sent);
    }
    ASSERT_TRUE(fixture.fake.wait_for_sent(sent_before + delivered / 4 - batches_before));
  }
  fixture.stop.sender.send(true);
  EXPECT_TRUE(fixture.result_of(task).ok());
  // Every batch of the audio went out: nothing was dropped as stale.
  const auto sent = fixture.fake.sent();
  const auto first_audio = std::find_if(sent.begin(), sent.end(), [](const auto& batch) { return !all_zero(batch.pcm); });
  ASSERT_NE(first_audio, sent.end());
  EXPECT_EQ(static_cast<std::size_t>(sent.end() - first_audio), delivered / 4);
  EXPECT_EQ(std::count_if(first_audio, sent.end(), [](const auto& batch) { return all_zero(batch.pcm); }), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paces, BunchedCapture,
    ::testing::Values(BunchCase{"graph_cycles_of_8192_frames", std::chrono::nanoseconds(170'666'667), 60, false},
                      BunchCase{"bursts_of_1500_ms", 1500ms, 12, true}),
    [](const ::testing::TestParamInfo<BunchCase>& info) { return std::string(info.param.name); });

// Blocks wait in the channel until one may complete a batch, which then
// leaves without a tick; blocks still waiting at a tick that may send
// silence count as its audio.
TEST(DriveLoop, GatheredBlocksLeaveWithTheirBatchAndCountForTheTick) {
  DriveFixture fixture(ProviderKind::OpenAiTranslate);  // 4,800 samples at 24 kHz per batch
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  const auto start = fixture.clock.steady_now();
  const auto stereo_block = [] { return CapturedAudio{std::vector<float>(2 * 960, 0.25f), 2, CaptureSource::Microphone, 48'000, std::nullopt}; };
  // Ten 20 ms blocks fall 16 samples short through the resampler's delay.
  for (int block = 0; block < 11; ++block) ASSERT_EQ(fixture.capture.sender.try_send(stereo_block()).status, SendStatus::Sent);
  ASSERT_TRUE(fixture.fake.wait_for_sent(1));
  EXPECT_FALSE(all_zero(fixture.fake.sent()[0].pcm));

  const auto period = providers::audio_tick(ProviderKind::OpenAiTranslate);
  // The capture came in one 220 ms bunch: no silence until it is late by
  // that and a tick (420 ms), so the loop sleeps through the two ticks
  // before and wakes for the one after.
  ASSERT_TRUE(fixture.clock.wait_for_waiter_at(start + 3 * period));
  fixture.clock.advance(2 * period);
  ASSERT_EQ(fixture.capture.sender.try_send(stereo_block()).status, SendStatus::Sent);
  fixture.clock.advance(period);  // the tick takes the waiting block: no silence
  // Overdue 420 ms after that block: at the third tick.
  ASSERT_TRUE(fixture.clock.wait_for_waiter_at(start + 6 * period));
  EXPECT_EQ(fixture.fake.sent().size(), 1u);
  fixture.clock.advance(3 * period);
  ASSERT_TRUE(fixture.fake.wait_for_sent(2));
  EXPECT_TRUE(all_zero(fixture.fake.sent()[1].pcm));
  EXPECT_EQ(fixture.fake.sent()[1].at - start, 6 * period);
  fixture.stop.sender.send(true);
  EXPECT_TRUE(fixture.result_of(task).ok());
}

TEST(DriveLoop, StopBeforeTheRunNeverConnects) {
  DriveFixture fixture;
  fixture.stop.sender.send(true);
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  auto result = fixture.result_of(task);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result->stopping);
  EXPECT_EQ(fixture.fake.connects(), 0u);
}

TEST(DriveLoop, StopDuringTheConnectDropsItWithoutAFinalWait) {
  DriveFixture fixture;
  fixture.fake.script_connect(held_connect());
  auto tracker = start_usage_record(UsageInit{"run-1", fixture.usage.sender}, api::MeetingDirection::Speak,
                                    fixture.kind, fixture.clock);
  auto task = fixture.start(run_drive_loop(fixture.inputs(), &tracker, fixture.context()));
  ASSERT_TRUE(fixture.fake.wait_for_connects(1));
  fixture.stop.sender.send(true);
  auto result = fixture.result_of(task);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result->stopping);
  EXPECT_EQ(fixture.fake.dropped_connects(), 1u);
  EXPECT_EQ(fixture.fake.sessions(), 0u);
  EXPECT_EQ(fixture.clock.waiters(), 0u);
  EXPECT_EQ(tracker.record().connected_ms, 0u);
}

TEST(DriveLoop, AConnectFailureEndsTheRunUnretried) {
  DriveFixture fixture;
  fixture.fake.script_connect(failing_connect(ProviderError::network("refused")));
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  auto result = fixture.result_of(task);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), ProviderError::network("refused"));
  EXPECT_EQ(fixture.fake.connects(), 1u);
}

TEST(DriveLoop, WithoutAProviderTicksSucceedUntilStopped) {
  DriveFixture fixture;
  auto task = fixture.start(run_drive_loop(fixture.inputs(api::MeetingDirection::Speak, false), nullptr,
                                           fixture.context()));
  fixture.tick();
  fixture.tick();
  fixture.stop.sender.send(true);
  EXPECT_TRUE(fixture.result_of(task).ok());
}

TEST(DriveLoop, RoutesAudioCaptionsAndUsage) {
  DriveFixture fixture;
  auto tracker = start_usage_record(UsageInit{"run-1", fixture.usage.sender}, api::MeetingDirection::Listen,
                                    fixture.kind, fixture.clock);
  auto task = fixture.start(run_drive_loop(fixture.inputs(api::MeetingDirection::Listen), &tracker, fixture.context()));
  fixture.wait_until_running();
  ASSERT_TRUE(fixture.fake.emit(fake_audio({1, -2, 0x1234}, 24'000)));
  ASSERT_TRUE(fixture.fake.emit(fake_transcript("你好", true, providers::TranscriptStage::Final)));
  ASSERT_TRUE(fixture.fake.emit(fake_usage(counters(7.0), "r1")));
  auto audio = fixture.playback.receiver.receive_for(generous);
  ASSERT_EQ(audio.status, ReceiveStatus::Received);
  EXPECT_EQ(audio.value->sample_rate, 24'000u);
  EXPECT_EQ(audio.value->samples, (std::vector<std::int16_t>{1, -2, 0x1234}));
  auto caption = fixture.captions.receiver.receive_for(generous);
  ASSERT_EQ(caption.status, ReceiveStatus::Received);
  EXPECT_EQ(*caption.value,
            (CaptionMessage{api::MeetingDirection::Listen, "你好", true, providers::TranscriptStage::Final}));
  fixture.fake.on_close(FakeClose{{fake_ended()}, false});
  fixture.stop.sender.send(true);
  ASSERT_TRUE(fixture.result_of(task).ok());
  EXPECT_EQ(tracker.record().tokens->total_tokens, 7.0);
  EXPECT_TRUE(tracker.record().finalized);
  EXPECT_FALSE(tracker.record().error);
}

TEST(DriveLoop, NoTranscriptReachesTheCaptionsOnceStopped) {
  DriveFixture fixture;
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  fixture.stop.sender.send(true);
  (void)fixture.fake.emit(fake_transcript("late", false));
  ASSERT_TRUE(fixture.result_of(task).ok());
  EXPECT_EQ(fixture.captions.receiver.try_receive().status, ReceiveStatus::Empty);
}

TEST(DriveLoop, TheEventStreamEndingWithoutStopIsAnError) {
  DriveFixture fixture;
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  fixture.fake.end_session();
  auto result = fixture.result_of(task);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), ProviderError::protocol("翻译服务连接已中断"));
}

TEST(DriveLoop, AFailedSendEndsTheRunWithItsError) {
  DriveFixture fixture;
  fixture.fake.fail_sends(ProviderError::protocol("provider session already closed"));
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.tick();
  auto result = fixture.result_of(task);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), ProviderError::protocol("provider session already closed"));
  EXPECT_GE(fixture.fake.closes(), 1u);
}

TEST(DriveLoop, ClosedForwardersEndTheRun) {
  DriveFixture fixture;
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  fixture.playback.receiver.close();
  ASSERT_TRUE(fixture.fake.emit(fake_audio({1}, 16'000)));
  auto result = fixture.result_of(task);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), ProviderError::protocol("playback worker closed"));
}

// The final-usage wait after a stop, by what the service does on close.
struct FinalWaitCase {
  const char* name;
  ProviderKind kind;
  FakeClose on_close;
  bool advance_past_deadline;
  bool finalized;
  std::optional<std::string> error;
  std::optional<double> total;
};

class FinalUsageWait : public ::testing::TestWithParam<FinalWaitCase> {};

TEST_P(FinalUsageWait, EndsAsTheServiceAnswers) {
  const FinalWaitCase& row = GetParam();
  DriveFixture fixture(row.kind);
  fixture.fake.on_close(row.on_close);
  auto tracker = start_usage_record(UsageInit{"run-1", fixture.usage.sender}, api::MeetingDirection::Speak,
                                    row.kind, fixture.clock);
  auto task = fixture.start(run_drive_loop(fixture.inputs(), &tracker, fixture.context()));
  fixture.wait_until_running();
  const auto stopped_at = fixture.clock.steady_now();
  fixture.stop.sender.send(true);
  if (row.advance_past_deadline) {
    ASSERT_TRUE(fixture.clock.wait_for_waiter_at(stopped_at + 5s));
    fixture.clock.advance(5s);
  }
  ASSERT_TRUE(fixture.result_of(task).ok());
  tracker.finish();
  auto record = fixture.usage.receiver.try_receive();
  ASSERT_EQ(record.status, ReceiveStatus::Received);
  EXPECT_EQ(record.value->finalized, row.finalized);
  EXPECT_EQ(record.value->error, row.error);
  EXPECT_EQ(record.value->tokens ? record.value->tokens->total_tokens : std::nullopt, row.total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinalUsageWait,
    ::testing::Values(
        FinalWaitCase{"ended_stops_the_wait", ProviderKind::OpenAiTranslate,
                      FakeClose{{fake_usage(counters(40.0), "final", true), fake_ended()}, false}, false,
                      true, std::nullopt, 40.0},
        FinalWaitCase{"failed_stops_the_wait", ProviderKind::QwenLiveTranslate,
                      FakeClose{{fake_failed("bye")}, false}, false, false, "bye", std::nullopt},
        FinalWaitCase{"silence_times_out", ProviderKind::DoubaoAst, FakeClose{}, true, false,
                      "usage_confirmation_timeout", std::nullopt},
        FinalWaitCase{"closed_stream", ProviderKind::DoubaoAst, FakeClose{{}, true}, false, false,
                      "usage_stream_closed", std::nullopt},
        FinalWaitCase{"gemini_is_not_waited_for", ProviderKind::GeminiLiveTranslate, FakeClose{}, false, false,
                      std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The reconnect rule as the loop carries it out.
TEST(DriveLoop, GeminiReconnectsOnceWithTheSameParameters) {
  DriveFixture fixture(ProviderKind::GeminiLiveTranslate);
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  ASSERT_TRUE(fixture.fake.emit(fake_notice("goAway")));
  ASSERT_TRUE(fixture.fake.emit(fake_ended()));
  ASSERT_TRUE(fixture.fake.wait_for_sessions(2));
  EXPECT_EQ(fixture.fake.closes(), 1u);
  const auto params = fixture.fake.connect_params();
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0].target_language, params[1].target_language);
  EXPECT_EQ(params[0].source_language, params[1].source_language);
  // Ticks keep the grid and feed the new session.
  fixture.tick();
  ASSERT_TRUE(fixture.fake.wait_for_sent(1));
  EXPECT_EQ(fixture.fake.sent()[0].session, 2u);
  ASSERT_TRUE(fixture.fake.emit(fake_ended()));
  auto result = fixture.result_of(task);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), ProviderError::protocol("gemini reconnect ended"));
}

TEST(DriveLoop, AReconnectFailureEndsTheRun) {
  DriveFixture fixture(ProviderKind::GeminiLiveTranslate);
  fixture.fake.script_connect({});
  fixture.fake.script_connect(failing_connect(ProviderError::network("gone")));
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  ASSERT_TRUE(fixture.fake.emit(fake_failed("socket read failed")));
  auto result = fixture.result_of(task);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), ProviderError::network("gone"));
}

TEST(DriveLoop, AStopWhileReconnectingEndsTheDirectionAtOnce) {
  DriveFixture fixture(ProviderKind::GeminiLiveTranslate);
  fixture.fake.script_connect({});
  fixture.fake.script_connect(held_connect());
  auto tracker = start_usage_record(UsageInit{"run-1", fixture.usage.sender}, api::MeetingDirection::Speak,
                                    fixture.kind, fixture.clock);
  auto task = fixture.start(run_drive_loop(fixture.inputs(), &tracker, fixture.context()));
  fixture.wait_until_running();
  ASSERT_TRUE(fixture.fake.emit(fake_failed("socket read failed")));
  ASSERT_TRUE(fixture.fake.wait_for_connects(2));
  fixture.stop.sender.send(true);
  auto result = fixture.result_of(task);
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(result->stopping);
  EXPECT_EQ(fixture.fake.dropped_connects(), 1u);
  tracker.finish();
  auto record = fixture.usage.receiver.try_receive();
  ASSERT_EQ(record.status, ReceiveStatus::Received);
  EXPECT_EQ(record.value->error, "socket read failed");
}

TEST(DriveLoop, ASupersededCaptureStreamLosesItsBatches) {
  DriveFixture fixture;
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  auto alive = std::make_shared<std::atomic<bool>>(true);
  CapturedAudio block = mono_block(1280, 16'000);
  block.origin = CaptureOrigin{alive, nullptr, 0};
  alive->store(false);
  ASSERT_EQ(fixture.capture.sender.try_send(std::move(block)).status, SendStatus::Sent);
  // The stale block is dropped; the run goes on and the next tick is silent.
  fixture.tick();
  ASSERT_TRUE(fixture.fake.wait_for_sent(1));
  EXPECT_TRUE(all_zero(fixture.fake.sent()[0].pcm));
  fixture.stop.sender.send(true);
  EXPECT_TRUE(fixture.result_of(task).ok());
}

TEST(DriveLoop, AClosedCaptureChannelLeavesTheTicksRunning) {
  DriveFixture fixture;
  auto task = fixture.start(run_drive_loop(fixture.inputs(), nullptr, fixture.context()));
  fixture.wait_until_running();
  { auto closed = std::move(fixture.capture.sender); }
  fixture.tick();
  fixture.tick();
  ASSERT_TRUE(fixture.fake.wait_for_sent(2));
  fixture.stop.sender.send(true);
  EXPECT_TRUE(fixture.result_of(task).ok());
}

TEST(DriveLoop, NextTickIsTheNextGridPointAfterNow) {
  const std::chrono::steady_clock::time_point origin{};
  EXPECT_EQ(next_tick_after(origin, 80ms, origin + 10ms), origin + 80ms);
  EXPECT_EQ(next_tick_after(origin, 80ms, origin + 80ms), origin + 160ms);
  EXPECT_EQ(next_tick_after(origin, 80ms, origin + 250ms), origin + 320ms);
}

}  // namespace
}  // namespace kelvra::engine::testing
