#pragma once

#include <cstddef>
#include <span>

namespace kelvra {

// Whether a character shows as itself, with nothing hidden or reordered.
using VisibleTest = bool (*)(char32_t);

// Whether the invisible character at `at` of `text` (code points; an
// invalid byte as a value past Unicode) is part of how real text is
// written, so that escaping it would break a name as its owner writes it:
// - a variation selector right after a character it can select (U+FE0E and
//   U+FE0F after an emoji's base, U+FE00..U+FE0D after a standardized
//   variant's base, U+E0100..U+E01EF after an ideograph, a Mongolian free
//   variation selector FVS1..FVS3 after a letter that has that variant): a
//   red heart, a keycap, a Mongolian letter's second form;
// - U+200D between two emoji, the first with its skin tone or emoji
//   selector: a family, a health worker;
// - U+200C or U+200D between two characters of one script that uses them
//   (Arabic, Syriac, the Indic scripts from Devanagari to Sinhala): Persian
//   "mi" U+200C "khaham", Hindi conjuncts;
// - U+200D after a Malayalam or Bengali consonant and its virama at the
//   word's end (the text's end or a visible character): the chillu letters
//   and the khanda ta as older texts write them;
// - the tags of a flag: U+1F3F4, three to seven tag digits or small tag
//   letters, U+E007F: the flags of England, Scotland and Wales;
// - the Mongolian vowel separator U+180E between a Mongolian letter and a
//   final A or E (U+1820, U+1821): "qar-a", "goo-a".
// Anything else is not: a joiner at either end, beside a space or another
// invisible character, a selector after nothing it selects, a run of tags
// that spells no flag. `visible` says whether a neighbour shows as itself.
bool joins_visible_text(std::span<const char32_t> text, std::size_t at, VisibleTest visible);

// The last place at or before `at` (a count of code points, at most the
// text's size) where `text` may be cut without splitting what
// joins_visible_text joins: no selector or flag tag left after the cut
// without its base, and no joiner left last before it that joined only
// what follows. What stays before the cut then shows as it does inside the
// whole text; `text` must reach ten code points past `at` where it goes on
// (a flag's eight tags and the character after them).
std::size_t joined_cut(std::span<const char32_t> text, std::size_t at, VisibleTest visible);

}  // namespace kelvra
