/*
 * Adds reports into a running total and derives one total from a single report, treating an absent
 * counter differently from zero throughout.
 */
#include "api/token_usage.h"

#include <array>

namespace kelvra::api {

void add_token_usage(TokenUsage& total, const TokenUsage& report) {
  // for_each_counter is not const, so the report is copied to be visited; the pointers below point
  // into this copy.
  TokenUsage copy = report;
  // The size must match the number of counters for_each_counter visits.
  std::array<std::optional<double>*, 8> reported{};
  std::size_t index = 0;
  copy.for_each_counter([&](std::optional<double>& counter) { reported[index++] = &counter; });
  index = 0;
  total.for_each_counter([&](std::optional<double>& counter) {
    const auto& value = *reported[index++];
    if (value) counter = counter.value_or(0.0) + *value;
  });
}

std::optional<double> effective_total_tokens(const TokenUsage& usage) {
  if (usage.total_tokens) return usage.total_tokens;
  if (usage.input_tokens && usage.output_tokens) return *usage.input_tokens + *usage.output_tokens;
  std::optional<double> sum;
  for (const auto* counter : {&usage.input_audio_tokens, &usage.input_text_tokens,
                              &usage.input_image_tokens, &usage.output_audio_tokens,
                              &usage.output_text_tokens}) {
    if (*counter) sum = sum.value_or(0.0) + **counter;
  }
  return sum;
}

}  // namespace kelvra::api
