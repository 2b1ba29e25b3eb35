#include "base/redact.h"

#include <array>

#include "base/unicode.h"

namespace kelvra {
namespace {

constexpr std::array<std::string_view, 5> secret_prefixes = {
    "Authorization: Bearer ", "authorization: Bearer ", "X-Api-Key: ", "x-api-key: ", "key=",
};

constexpr std::string_view redacted = "<redacted>";

bool ends_value(char32_t code_point) {
  return is_unicode_white_space(code_point) || code_point == U'"' || code_point == U'&' ||
         code_point == U'\'';
}

// Where the value that starts at `offset` ends, stepping over whole characters.
std::size_t value_end(std::string_view text, std::size_t offset) {
  while (offset < text.size()) {
    auto decoded = decode_utf8_at(text, offset);
    if (!decoded) {
      ++offset;  // a stray byte belongs to the value
      continue;
    }
    if (ends_value(decoded->code_point)) break;
    offset += decoded->length;
  }
  return offset;
}

}  // namespace

std::string redact_secrets(std::string_view text) {
  std::string output;
  output.reserve(text.size());
  std::size_t position = 0;
  while (position <= text.size()) {
    std::size_t earliest = std::string_view::npos;
    std::string_view prefix;
    for (auto candidate : secret_prefixes) {
      std::size_t found = text.find(candidate, position);
      if (found < earliest) {  // strict: on equal positions the earlier prefix stays
        earliest = found;
        prefix = candidate;
      }
    }
    if (earliest == std::string_view::npos) {
      output.append(text.substr(position));
      break;
    }
    output.append(text.substr(position, earliest - position));
    output.append(prefix);
    output.append(redacted);
    position = value_end(text, earliest + prefix.size());
  }
  return output;
}

}  // namespace kelvra
