/*
 * Decides byte by byte what a header name or value may hold, and finds a field by a scan from the
 * front.
 */
#include "net/header_fields.h"

#include <algorithm>

#include "base/ascii.h"

namespace kelvra::net {
namespace {

// RFC 9110 token characters, the same under every locale.
bool is_field_name_char(unsigned char c) {
  if (is_ascii_alnum(static_cast<char>(c))) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

bool valid_field_name(std::string_view name) {
  // all_of holds for an empty range, so the empty name needs its own test.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return is_field_name_char(static_cast<unsigned char>(c));
  });
}

bool valid_field_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    // Where char is signed, a byte such as 0xC3 is negative and would pass for a control byte
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
}

std::optional<std::string> find_field(const std::vector<std::pair<std::string, std::string>>& fields,
                                      std::string_view name) {
  for (const auto& [key, value] : fields) {
    if (equals_ignoring_ascii_case(key, name)) return value;
  }
  return std::nullopt;
}

}  // namespace kelvra::net
