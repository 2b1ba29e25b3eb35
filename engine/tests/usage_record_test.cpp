/*
 * Checks how a usage tracker turns provider events into one usage record. The tests start a
 * tracker on a hand-advanced clock, feed it events through apply() and read the running state from
 * record(). The finished record leaves through a channel, either on finish() or when the tracker
 * is destroyed, and sent() takes it out without waiting. Counter rules come first, then error
 * texts, then what the record says about how the session ended.
 */
#include "engine/usage_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tests/drive_fixture.h"
#include "testing/fake_provider/fake_provider.h"

namespace kelvra::engine {
namespace {

using kelvra::testing::fake_ended;
using kelvra::testing::fake_failed;
using kelvra::testing::fake_notice;
using kelvra::testing::fake_usage;
using providers::ProviderKind;
using namespace std::chrono_literals;

using testing::counters;

// Each start() hands the tracker another sender for the same channel, so records of several
// trackers queue up in one place.
struct UsageFixture {
  UsageTracker start(ProviderKind kind = ProviderKind::DoubaoAst,
                     api::MeetingDirection direction = api::MeetingDirection::Speak) {
    return start_usage_record(UsageInit{"bill-1", channel.sender}, direction, kind, clock);
  }
  // Takes the record out of the channel; an empty channel gives nullopt, which is how a test
  // proves that nothing more was sent.
  std::optional<UsageRecord> sent() { return channel.receiver.try_receive().value; }

  ManualClock clock{std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123))};
  Channel<UsageRecord> channel = make_unbounded_channel<UsageRecord>();
};

TEST(UsageRecord, StartsWithTheDirectionModelAndStartTime) {
  UsageFixture fixture;
  UsageTracker tracker = fixture.start(ProviderKind::OpenAiTranslate);
  EXPECT_EQ(tracker.record().id, "bill-1");
  EXPECT_EQ(tracker.record().direction, "speak");
  EXPECT_EQ(tracker.record().model, "gpt-realtime-translate");
  EXPECT_EQ(tracker.record().started_at_ms, 1'700'000'000'123u);
  EXPECT_EQ(usage_model_name(ProviderKind::DoubaoAst), "Doubao AST 2.0");
  EXPECT_EQ(usage_model_name(ProviderKind::GeminiLiveTranslate), "gemini-3.5-live-translate-preview");
  EXPECT_EQ(usage_model_name(ProviderKind::QwenLiveTranslate), "qwen3.8-livetranslate-flash-realtime");
  // This tracker is a temporary that is gone at the end of the statement, so its direction is
  // compared within it.
  EXPECT_EQ(fixture.start(ProviderKind::DoubaoAst, api::MeetingDirection::Listen).record().direction, "listen");
}

// The total is 10 + 5 + 3 = 18: the 99 reuses id "a" and is dropped, while the report without an
// id still counts. Input is 10 + 5 = 15, because a report that leaves a counter out does not reset
// it. A counter that was never reported stays nullopt rather than 0.
TEST(UsageRecord, IncrementsAddUpAndRepeatedIdsAreIgnored) {
  UsageFixture fixture;
  UsageTracker tracker = fixture.start();
  tracker.apply(fake_usage(counters(10.0, 10.0), "a"));
  tracker.apply(fake_usage(counters(99.0), "a"));
  tracker.apply(fake_usage(counters(5.0, 5.0), "b"));
  tracker.apply(fake_usage(counters(3.0)));
  ASSERT_TRUE(tracker.record().tokens);
  EXPECT_EQ(tracker.record().tokens->total_tokens, 18.0);
  EXPECT_EQ(tracker.record().tokens->input_tokens, 15.0);
  EXPECT_EQ(tracker.record().tokens->output_tokens, std::nullopt);
  EXPECT_FALSE(tracker.record().error);
}

// A bad report is refused as a whole. The fifth case has a usable total of 1 beside a -2, yet the
// recorded 2 does not become 3. A report with no total, or with nothing at all, is just as invalid
// and sets the same error.
TEST(UsageRecord, InvalidReportsChangeNoCounter) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  for (const api::TokenUsage& bad : {counters(std::nullopt, 4.0), counters(-1.0),
                                     counters(nan), counters(infinity),
                                     counters(1.0, std::nullopt, -2.0), api::TokenUsage{}}) {
    UsageFixture fixture;
    UsageTracker tracker = fixture.start();
    tracker.apply(fake_usage(counters(2.0)));
    tracker.apply(fake_usage(bad));
    EXPECT_EQ(tracker.record().tokens, (counters(2.0)));
    EXPECT_EQ(tracker.record().error, "usage_unavailable");
  }
  UsageFixture fixture;
  UsageTracker tracker = fixture.start();
  // Negative zero compares equal to zero, so it must pass the check that refuses negative counts.
  tracker.apply(fake_usage(counters(-0.0)));
  EXPECT_FALSE(tracker.record().error);
}

// An id counts as seen only once a report with it was accepted. If the refused -5 had claimed
// "r7", the 5 would be dropped as a repeat.
TEST(UsageRecord, AnInvalidReportDoesNotShadowAValidOneWithItsId) {
  UsageFixture fixture;
  UsageTracker tracker = fixture.start();
  tracker.apply(fake_usage(counters(-5.0), "r7"));
  tracker.apply(fake_usage(counters(5.0), "r7"));
  ASSERT_TRUE(tracker.record().tokens);
  EXPECT_EQ(tracker.record().tokens->total_tokens, 5.0);
}

// A snapshot replaces the counters instead of adding to them. 80 after 100 is refused and leaves
// an error; 120 is then accepted and also clears the 60 it does not mention. The error stays after
// the good snapshot, since the regression did happen.
TEST(UsageRecord, ASnapshotBelowTheRecordedTotalIsAnError) {
  UsageFixture fixture;
  UsageTracker tracker = fixture.start();
  tracker.apply(fake_usage(counters(100.0, std::nullopt, 60.0), "", true));
  tracker.apply(fake_usage(counters(80.0), "", true));
  EXPECT_EQ(tracker.record().tokens->total_tokens, 100.0);
  EXPECT_EQ(tracker.record().error, "usage_snapshot_regressed");
  tracker.apply(fake_usage(counters(120.0), "", true));
  EXPECT_EQ(tracker.record().tokens, (counters(120.0)));
  EXPECT_EQ(tracker.record().error, "usage_snapshot_regressed");
}

// An ordinary notice leaves the error alone, while the usage notice becomes the error text. A
// later failure overwrites that text, with the bearer token replaced before it is stored. The end
// event is what sets finalized.
TEST(UsageRecord, NoticesFailuresAndEnds) {
  UsageFixture fixture;
  UsageTracker tracker = fixture.start();
  tracker.apply(fake_notice("goAway"));
  EXPECT_FALSE(tracker.record().error);
  tracker.apply(fake_notice("usage_unavailable"));
  EXPECT_EQ(tracker.record().error, "usage_unavailable");
  tracker.apply(fake_failed("Authorization: Bearer sk-1 refused"));
  EXPECT_EQ(tracker.record().error, "Authorization: Bearer <redacted> refused");
  tracker.apply(fake_ended());
  EXPECT_TRUE(tracker.record().finalized);
}

// The session ends 1'500 ms after the start, so ended_at_ms is 1'700'000'000'123 + 1'500. The two
// seconds before finish() must change neither that time nor connected_ms, and the second finish()
// must not queue another record.
TEST(UsageRecord, FinishingSendsOnceWithTheFirstEndTime) {
  UsageFixture fixture;
  UsageTracker tracker = fixture.start();
  tracker.mark_connected();
  fixture.clock.advance(1'500ms);
  tracker.apply(fake_ended());
  tracker.mark_ended();
  fixture.clock.advance(2s);
  tracker.finish();
  tracker.finish();
  auto record = fixture.sent();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->connected_ms, 1'500u);
  EXPECT_EQ(record->ended_at_ms, 1'700'000'001'623u);
  EXPECT_TRUE(record->finalized);
  EXPECT_FALSE(record->error);
  EXPECT_FALSE(fixture.sent());
}

// Leaving the inner scope destroys the tracker without finish(), and the record is still sent. It
// was never marked connected, so connected_ms is 0, but an end time is filled in all the same.
TEST(UsageRecord, AnUnconfirmedEndIsMarkedInterrupted) {
  UsageFixture fixture;
  {
    UsageTracker dropped = fixture.start();
  }
  auto record = fixture.sent();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->error, "session_interrupted");
  EXPECT_EQ(record->connected_ms, 0u);
  EXPECT_NE(record->ended_at_ms, 0u);
}

// No end event is applied to either tracker here. For Gemini, mark_ended() alone is enough for a
// record without an error; the dropped tracker lacks even that and is reported as interrupted.
TEST(UsageRecord, GeminiIsNotHeldToAConfirmationAfterANormalStop) {
  UsageFixture fixture;
  UsageTracker stopped = fixture.start(ProviderKind::GeminiLiveTranslate);
  stopped.mark_ended();
  stopped.finish();
  EXPECT_EQ(fixture.sent()->error, std::nullopt);
  // Cut short, it is still interrupted.
  { UsageTracker dropped = fixture.start(ProviderKind::GeminiLiveTranslate); }
  EXPECT_EQ(fixture.sent()->error, "session_interrupted");
}

// finish() has to return normally when nobody can receive the record, so reaching the last line is
// the whole check.
TEST(UsageRecord, AClosedChannelLosesTheRecordQuietly) {
  UsageFixture fixture;
  UsageTracker tracker = fixture.start();
  fixture.channel.receiver.close();
  tracker.finish();
  SUCCEED();
}

}  // namespace
}  // namespace kelvra::engine
