/*
 * Checks how token counts are added up and how one total is drawn from a report, with absent
 * counters kept apart from reported zeros.
 */
#include "api/token_usage.h"

#include <gtest/gtest.h>

namespace kelvra::api {
namespace {

TEST(TokenUsage, AddingKeepsAbsentCountersAbsent) {
  TokenUsage total;
  add_token_usage(total, {.input_tokens = 10, .output_audio_tokens = 0});
  add_token_usage(total, {.input_tokens = 2.5});
  EXPECT_EQ(total.input_tokens, 12.5);
  EXPECT_EQ(total.output_audio_tokens, 0.0);  // reported zero stays a count
  EXPECT_FALSE(total.total_tokens.has_value());
  EXPECT_FALSE(total.output_tokens.has_value());
}

TEST(TokenUsage, EffectiveTotalFollowsItsRulesInOrder) {
  struct Row {
    const char* name;
    TokenUsage usage;
    std::optional<double> expected;
  };
  // Each row isolates one step of the rule. With input 10, no output and audio input 4, the pair
  // is incomplete, so only the detail counter counts and the result is 4; the lone 10 is never
  // used as a total.
  const Row rows[] = {
      {"nothing reported", {}, std::nullopt},
      {"total wins", {.total_tokens = 7, .input_tokens = 1, .output_tokens = 1}, 7},
      {"input plus output", {.input_tokens = 3, .output_tokens = 4, .input_audio_tokens = 100}, 7},
      {"only input, no details", {.input_tokens = 10}, std::nullopt},
      {"pair incomplete, details summed", {.input_tokens = 10, .input_audio_tokens = 4}, 4},
      {"details summed", {.input_text_tokens = 1, .output_audio_tokens = 2, .output_text_tokens = 3}, 6},
      {"zero total is a total", {.total_tokens = 0}, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(effective_total_tokens(row.usage), row.expected) << row.name;
    EXPECT_EQ(usage_reported(row.usage), row.expected) << row.name;
  }
}

}  // namespace
}  // namespace kelvra::api
