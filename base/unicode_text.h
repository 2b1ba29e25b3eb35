#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvra {

// `text` without Unicode white space (every kind, not only ASCII) at either
// end. Reads nothing outside the view.
std::string_view trim_unicode_white_space(std::string_view text);

// Each code point lower-cased by the Unicode simple case mapping, whatever
// the process's locale; invalid UTF-8 becomes U+FFFD.
std::string to_unicode_lower(std::string_view text);

// The first `count` characters (Unicode scalar values; an invalid byte
// counts as one) of `text`.
std::string_view first_characters(std::string_view text, std::size_t count);

}  // namespace kelvra
