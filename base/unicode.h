#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvra {

// UTF-8 decoding that never fails: every invalid sequence becomes U+FFFD
// (one per maximal invalid subpart, as the Unicode standard recommends).
std::string utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

// Whether the code point has the Unicode White_Space property.
bool is_unicode_white_space(char32_t code_point);

// `text` without the White_Space code points at either end.
std::string_view trim_unicode_white_space(std::string_view text);

// The code point that starts at `bytes[offset]` and its length in bytes, or
// nothing when no valid sequence starts there (also at or past the end).
struct DecodedCodePoint {
  char32_t code_point;
  std::size_t length;
};
std::optional<DecodedCodePoint> decode_utf8_at(std::string_view bytes, std::size_t offset);

}  // namespace kelvra
