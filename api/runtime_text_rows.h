#pragma once

#include <span>
#include <string_view>

namespace kelvra::api {

// One bilingual phrase pair of the run-time text table, as written: both
// columns are templates (see parse_text_template).
struct RuntimeTextSourceRow {
  std::string_view chinese;
  std::string_view english;
  bool translate_arguments;  // captured arguments are translated too
};

// All phrase pairs, in source order.
std::span<const RuntimeTextSourceRow> runtime_text_source_rows();

}  // namespace kelvra::api
