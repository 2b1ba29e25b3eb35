#pragma once

#include <optional>

#include "api/token_usage.h"
#include "app/formats/json_fields.h"

namespace kelvra::app::formats {

// Calls visit(key, counter) for each counter of a usage report, in the order
// the history writes them; Usage is api::TokenUsage, const or not.
template <class Usage, class Visit>
void for_each_token_counter(Usage& usage, Visit&& visit) {
  visit("total_tokens", usage.total_tokens);
  visit("input_tokens", usage.input_tokens);
  visit("output_tokens", usage.output_tokens);
  visit("input_audio_tokens", usage.input_audio_tokens);
  visit("input_text_tokens", usage.input_text_tokens);
  visit("input_image_tokens", usage.input_image_tokens);
  visit("output_audio_tokens", usage.output_audio_tokens);
  visit("output_text_tokens", usage.output_text_tokens);
}

void visit_json_fields(api::TokenUsage& usage, JsonFieldList& fields);

}  // namespace kelvra::app::formats
