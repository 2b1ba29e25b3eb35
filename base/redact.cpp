/*
 * Copies text through while putting a fixed marker in place of what follows each credential
 * prefix: the next prefix is found, its value skipped, and the search resumes where the value
 * ended.
 */
#include "base/redact.h"

#include <array>

#include "base/earliest_match.h"
#include "base/unicode.h"

namespace kelvra {
namespace {

constexpr std::array<std::string_view, 5> secret_prefixes = {
    "Authorization: Bearer ", "authorization: Bearer ", "X-Api-Key: ", "x-api-key: ", "key=",
};

constexpr std::string_view redacted = "<redacted>";

// These characters end a value without being part of it, so they stay in the output.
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
  EarliestMatch matches(text, secret_prefixes);
  std::size_t position = 0;
  while (auto match = matches.next(position)) {
    const std::string_view prefix = secret_prefixes[match->needle];
    output.append(text.substr(position, match->at - position));
    output.append(prefix);
    output.append(redacted);
    // Stops on the terminator, which the next copy then includes: "key=abc&x=1" keeps its "&x=1".
    // A prefix inside the value is skipped with it, and an empty value still gets the marker.
    position = value_end(text, match->at + prefix.size());
  }
  output.append(text.substr(position));
  return output;
}

}  // namespace kelvra
