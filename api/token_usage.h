#pragma once

#include <optional>

namespace kelvra::api {

// Token counts reported by a service. Each counter is absent until the service
// reports it; a reported 0 is not the same as absent. Counts are kept as given
// (not necessarily whole).
struct TokenUsage {
  // The empty initializers let designated initializers name only some
  // counters without -Wmissing-field-initializers.
  std::optional<double> total_tokens{};
  std::optional<double> input_tokens{};
  std::optional<double> output_tokens{};
  std::optional<double> input_audio_tokens{};
  std::optional<double> input_text_tokens{};
  std::optional<double> input_image_tokens{};
  std::optional<double> output_audio_tokens{};
  std::optional<double> output_text_tokens{};

  bool operator==(const TokenUsage&) const = default;

  // The eight counters in their declared order, for code that treats them alike.
  template <class Visit>
  void for_each_counter(Visit&& visit) {
    visit(total_tokens);
    visit(input_tokens);
    visit(output_tokens);
    visit(input_audio_tokens);
    visit(input_text_tokens);
    visit(input_image_tokens);
    visit(output_audio_tokens);
    visit(output_text_tokens);
  }
};

// Adds every counter present in `report` to `total` (an absent running counter
// counts as 0); counters absent from the report leave `total` unchanged.
void add_token_usage(TokenUsage& total, const TokenUsage& report);

// The total of one report: `total_tokens`; else input + output when both are
// present; else the sum of the present detail counters; else nothing.
std::optional<double> effective_total_tokens(const TokenUsage& usage);

// The same rule, under the name the provider decoders use.
inline std::optional<double> usage_reported(const TokenUsage& usage) {
  return effective_total_tokens(usage);
}

}  // namespace kelvra::api
