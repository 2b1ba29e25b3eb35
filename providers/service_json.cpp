/*
 * Turns a service's JSON text into a tree only after a cheap scan has bounded its nesting; text
 * that nests too deeply comes back as the same discarded value as malformed text.
 */
#include "providers/service_json.h"

namespace kelvra::providers {
namespace {

template <class Json>
Json parse_bounded(std::string_view text) {
  if (!json_nesting_allowed(text)) return Json(nlohmann::json::value_t::discarded);
  return Json::parse(text, nullptr, false);
}

}  // namespace

bool json_nesting_allowed(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char c = text[index];
    if (in_string) {
      if (c == '\\') {
        // Otherwise the escaped quote in "a\"[" would end the string and its bracket would count.
        ++index;  // the escaped character, a quote included
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > service_json_depth_max) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closer at depth 0 is ignored, as the unsigned depth would wrap.
      --depth;
    }
  }
  return true;
}

nlohmann::json parse_service_json(std::string_view text) { return parse_bounded<nlohmann::json>(text); }

nlohmann::ordered_json parse_service_json_ordered(std::string_view text) {
  return parse_bounded<nlohmann::ordered_json>(text);
}

}  // namespace kelvra::providers
