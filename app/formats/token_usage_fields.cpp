/*
 * Registers each token counter as an optional field, in the order for_each_token_counter visits
 * them.
 */
#include "app/formats/token_usage_fields.h"

namespace kelvra::app::formats {

void visit_json_fields(api::TokenUsage& usage, JsonFieldList& fields) {
  for_each_token_counter(usage, [&](const char* key, std::optional<double>& counter) { fields.add(key, counter); });
}

}  // namespace kelvra::app::formats
