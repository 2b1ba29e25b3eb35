#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/unicode.h"  // trim_unicode_white_space

namespace kelvra {

// Appends `c` (a Unicode scalar value) to `out` in UTF-8.
void append_utf8(std::string& out, char32_t c);

// Each code point lower-cased by the Unicode simple case mapping, whatever
// the process's locale; invalid UTF-8 becomes U+FFFD.
std::string to_unicode_lower(std::string_view text);

// The first `count` characters (Unicode scalar values; an invalid byte
// counts as one) of `text`.
std::string_view first_characters(std::string_view text, std::size_t count);

// Whether `c` has the Unicode property Default_Ignorable_Code_Point, assigned
// or reserved (Unicode 15.0).
bool is_default_ignorable(char32_t c);

// `text` as a quoted string literal for a log or status line: within double
// quotes, with backslash escapes for quotes and backslashes (\" and \\), line
// ends and tabs (\n, \r, \t), and every other character that could
// change how the line reads: controls (C0, DEL and C1), the line and
// paragraph separators (U+2028/9), every format character (general
// category Cf: the direction controls, zero-width characters such as U+200B
// and U+2060, the soft hyphen, tag characters) and every default-ignorable
// code point, assigned or reserved (the blank Hangul filler letters such as
// U+3164, the grapheme joiner, variation selectors, U+2065, U+FFF0..U+FFF8,
// U+E0000..U+E0FFF), written \u{hex}; kept are only the selectors, joiners
// and tags that join the characters around them as real names are written
// (joins_visible_text: an emoji's selector, the joiners of an emoji
// sequence or of Arabic and Indic words, a flag's tags, the Mongolian vowel
// separator before a final vowel). A byte that is not UTF-8 is written
// \x{hex}.
std::string quoted_literal(std::string_view text);

// Outside text made safe to show as one line of plain text: escaped as
// quoted_literal escapes it, without the quotes and without escaping quotes
// and backslashes.
std::string visible_text(std::string_view text);

// Outside text as the window shows it: its first `characters_max`
// characters (as first_characters counts them) through visible_text, and
// "…" after them when the text was longer. Cut before escaping, so that no
// escape is cut in two, and fewer characters where the cut would split a
// kept sequence (joined_cut): a selector and a flag's tags stay with their
// base, and no joiner is left dangling before the "…".
std::string shown_text(std::string_view text, std::size_t characters_max);

}  // namespace kelvra
