/*
 * Checks three small pure functions by table or direct call: amounts of money, the text for queued
 * translation audio, and the picker row of a built-in voice. The inputs sit at the edges, such as
 * rounding limits, the ends of the integer range and unknown names.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/controller/coach_queue_text.h"
#include "app/managed/money_text.h"
#include "app/voices/qwen_voice_index.h"

namespace kelvra::app::controller {
namespace {

// Amounts are millionths of a unit shown with three decimals, so 1,234,500 is 1.2345 and rounds to
// 1.235.
TEST(MoneyText, RoundsHalfAwayFromZeroWithSymbolOrCode) {
  struct Case {
    std::int64_t micro;
    const char* currency;
    const char* text;
  };
  // A minus appears only if something is left after rounding: -499 gives plain zero, -500 gives
  // one thousandth below it. USD and CNY in capitals get a symbol, other codes are printed as
  // given. The smallest integer has no positive counterpart in 64 signed bits, so its sign cannot
  // simply be flipped.
  for (const Case& c : {
           Case{0, "USD", "$0.000"},
           Case{-499, "USD", "$0.000"},
           Case{-500, "USD", "\u2212$0.001"},
           Case{499, "CNY", "¥0.000"},
           Case{500, "CNY", "¥0.001"},
           Case{1'234'500, "CNY", "¥1.235"},
           Case{-1'234'500, "CNY", "\u2212¥1.235"},
           Case{-2'000'000, "USD", "\u2212$2.000"},
           Case{12'345'000, "EUR", "EUR12.345"},
           Case{1'000, "", "0.001"},
           Case{1'000, "usd", "usd0.001"},
           Case{std::numeric_limits<std::int64_t>::max(), "USD", "$9223372036854.776"},
           Case{std::numeric_limits<std::int64_t>::min(), "USD", "\u2212$9223372036854.776"},
       }) {
    EXPECT_EQ(managed::format_money(c.micro, c.currency), c.text) << c.micro << " " << c.currency;
  }
}

TEST(CoachQueueText, ShowsStateOrSecondsWithTwoDecimals) {
  EXPECT_EQ(coach_queue_text(true, true, 0, false), "翻译待播音频：0.00 秒");
  EXPECT_EQ(coach_queue_text(true, true, 1'234, false), "翻译待播音频：1.23 秒");
  EXPECT_EQ(coach_queue_text(true, true, 1'234, true), "Translation audio queued: 1.23 s");
  // Milliseconds are cut off, not rounded, so 61,999 gives 61.99, and seconds run past 60 without
  // turning into minutes.
  EXPECT_EQ(coach_queue_text(true, true, 61'999, true), "Translation audio queued: 61.99 s");
  EXPECT_EQ(coach_queue_text(true, false, 1'234, false), "翻译待播音频：切换中");
  EXPECT_EQ(coach_queue_text(true, false, 0, true), "Translation audio queued: switching");
  // No connection outranks the other states: with the first argument false, neither the second nor
  // the queued time matters.
  EXPECT_EQ(coach_queue_text(false, true, 1'234, false), "翻译待播音频：未连接");
  EXPECT_EQ(coach_queue_text(false, false, 0, true), "Translation audio queued: disconnected");
}

TEST(QwenVoiceIndex, PickerRowOfEachBuiltInVoice) {
  EXPECT_EQ(voices::builtin_qwen_voice_index("Tina"), 0);
  EXPECT_EQ(voices::builtin_qwen_voice_index("Serena"), 1);
  EXPECT_EQ(voices::builtin_qwen_voice_index("Cindy"), 2);
  EXPECT_EQ(voices::builtin_qwen_voice_index("Ethan"), 3);
  EXPECT_EQ(voices::builtin_qwen_voice_index("Raymond"), 4);
  EXPECT_EQ(voices::builtin_qwen_voice_index("Harvey"), 5);
  // Names are matched by exact case. An unknown or empty name gives 0, the same row as "Tina", so
  // the result alone cannot tell the two apart.
  EXPECT_EQ(voices::builtin_qwen_voice_index("harvey"), 0);
  EXPECT_EQ(voices::builtin_qwen_voice_index("voice-abc"), 0);
  EXPECT_EQ(voices::builtin_qwen_voice_index(""), 0);
}

}  // namespace
}  // namespace kelvra::app::controller
