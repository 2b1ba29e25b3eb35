#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/unicode.h"  // trim_unicode_white_space

namespace kelvra {

// Each code point lower-cased by the Unicode simple case mapping, whatever
// the process's locale; invalid UTF-8 becomes U+FFFD.
std::string to_unicode_lower(std::string_view text);

// The first `count` characters (Unicode scalar values; an invalid byte
// counts as one) of `text`.
std::string_view first_characters(std::string_view text, std::size_t count);

// The longest start of `text` of at most `max_bytes` bytes that does not end
// inside a UTF-8 sequence.
std::string_view first_bytes_whole(std::string_view text, std::size_t max_bytes);

}  // namespace kelvra
