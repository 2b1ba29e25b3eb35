#include "audio/capture_stall.h"

#include <gtest/gtest.h>

namespace kelvra::audio {
namespace {

using namespace std::chrono_literals;
using Clock = CaptureStallAccount::Clock;

const Clock::time_point start{};

// Asks when due, answers after `answer_after`, then looks on every 250 ms
// pass until `until`; the time it was found stalled, if it was.
std::optional<Clock::duration> first_stall(CaptureStallAccount& account, Clock::duration answer_after,
                                           Clock::duration until) {
  std::optional<Clock::time_point> answer_at;
  for (auto now = start; now - start <= until; now += 250ms) {
    if (account.question_due(now)) {
      account.asked(now);
      answer_at = now + answer_after;
    }
    if (answer_at && now >= *answer_at) {
      account.answered(now);
      answer_at.reset();
    }
    if (account.stalled(now)) return now - start;
  }
  return std::nullopt;
}

TEST(CaptureStallAccount, SilenceCountsOnlyWhileTheServerAnswers) {
  struct Case {
    const char* name;
    Clock::duration answer_after;
    std::optional<Clock::duration> stalled_at;
  };
  const Case cases[] = {
      // Asked at 5 s, answered at once, still silent a settle time on.
      {"a prompt answer", 0ms, 6s},
      {"an answer a little late", 250ms, 6250ms},
      // A frozen server answers at the thaw: the silence counts from then,
      // and so on for every freeze.
      {"an answer after a freeze", 10s, std::nullopt},
  };
  for (const Case& c : cases) {
    CaptureStallAccount account(start);
    EXPECT_EQ(first_stall(account, c.answer_after, 30s), c.stalled_at) << c.name;
  }
}

TEST(CaptureStallAccount, ADeliveryAfterAPromptAnswerIsNoStall) {
  CaptureStallAccount account(start);
  const auto asked = start + capture_stall_limit;
  ASSERT_TRUE(account.question_due(asked));
  account.asked(asked);
  EXPECT_FALSE(account.question_due(asked + 100ms)) << "one question at a time";
  account.answered(asked + 10ms);
  EXPECT_FALSE(account.stalled(asked + 500ms)) << "what the server held is taken first";
  account.delivered(asked + 600ms);
  EXPECT_FALSE(account.stalled(asked + 2s));
  EXPECT_FALSE(account.question_due(asked + 2s));
  // Time out on the question: frozen, not stalled.
  account.asked(asked + 600ms + capture_stall_limit);
  account.unanswered(asked + 600ms + capture_stall_limit + 5s);
  EXPECT_FALSE(account.stalled(asked + 600ms + capture_stall_limit + 7s));
  EXPECT_EQ(account.silent_for(asked + 600ms + capture_stall_limit + 7s), 2s);
}

TEST(CaptureStallAccount, FruitlessReopensBackOffAndEndDead) {
  CaptureStallAccount account(start);
  auto now = start;
  for (const auto wait : {5s, 10s, 20s, 40s, 60s, 60s}) {
    EXPECT_EQ(account.wait(), wait);
    EXPECT_EQ(account.dead(), account.reopens() >= reopens_before_dead);
    now += wait;
    account.asked(now);
    account.answered(now);
    now += stall_settle;
    ASSERT_TRUE(account.stalled(now));
    account.reopened(now);
  }
  EXPECT_TRUE(account.dead());
  account.paused(now);
  EXPECT_TRUE(account.dead()) << "a pause is no delivery";
  account.delivered(now);
  EXPECT_FALSE(account.dead());
  EXPECT_EQ(account.wait(), capture_stall_limit);
}

}  // namespace
}  // namespace kelvra::audio
