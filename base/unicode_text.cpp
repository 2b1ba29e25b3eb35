#include "base/unicode_text.h"

#include <fmt/format.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "base/joining_characters.h"
#include "base/unicode.h"

namespace kelvra {
namespace {

// glibc's C.UTF-8 carries the Unicode case tables; opened once and never
// freed, it does not depend on the user's locale (no Turkish dotless i).
locale_t unicode_locale() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t lower(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  const locale_t locale = unicode_locale();
  if (locale == static_cast<locale_t>(nullptr)) return c;
  const wint_t lowered = ::towlower_l(static_cast<wint_t>(c), locale);
  // Never turn a character into a surrogate or something past Unicode.
  if (lowered > 0x10FFFF || (lowered >= 0xD800 && lowered <= 0xDFFF)) return c;
  return static_cast<char32_t>(lowered);
}

}  // namespace

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}


std::string to_unicode_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    if (auto decoded = decode_utf8_at(text, offset)) {
      append_utf8(out, lower(decoded->code_point));
      offset += decoded->length;
    } else {
      out += "\xEF\xBF\xBD";
      offset += 1;
    }
  }
  return out;
}

std::string_view first_characters(std::string_view text, std::size_t count) {
  std::size_t offset = 0;
  for (std::size_t taken = 0; taken < count && offset < text.size(); ++taken) {
    auto decoded = decode_utf8_at(text, offset);
    offset += decoded ? decoded->length : 1;
  }
  return text.substr(0, offset);
}

namespace {

// The format characters (general category Cf, Unicode 15): invisible, and
// some reorder or hide what follows them.
constexpr std::pair<char32_t, char32_t> format_characters[] = {
    {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},     {0x70F, 0x70F},
    {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// Default_Ignorable_Code_Point, assigned or not, from DerivedCoreProperties.txt
// of Unicode 15.0.0 (Debian's unicode-data), adjacent ranges joined. Qt draws
// these as nothing: blank letters such as the Hangul fillers, the invisible
// combining marks (grapheme joiner, variation selectors), and the reserved
// ones a later Unicode or a font may make invisible or reordering.
constexpr std::pair<char32_t, char32_t> default_ignorable_characters[] = {
    {0xAD, 0xAD},     {0x34F, 0x34F},   {0x61C, 0x61C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

bool in_ranges(const auto& ranges, char32_t c) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

bool needs_escape(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || in_ranges(format_characters, c) ||
         is_default_ignorable(c);
}

bool shows_as_itself(char32_t c) { return c <= 0x10FFFF && !needs_escape(c); }

// Marks a byte that is not UTF-8 among the code points.
constexpr char32_t invalid_byte = 0xFFFFFFFF;

struct Piece {
  char32_t code_point;
  std::string_view bytes;
};

std::vector<Piece> pieces_of(std::string_view text) {
  std::vector<Piece> pieces;
  pieces.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto decoded = decode_utf8_at(text, i);
    const std::size_t length = decoded ? decoded->length : 1;
    pieces.push_back(Piece{decoded ? decoded->code_point : invalid_byte, text.substr(i, length)});
    i += length;
  }
  return pieces;
}

// `text` with every character needs_escape names written \u{hex} (line ends
// and tabs \n, \r, \t), unless it joins the text around it as real names
// are written (joins_visible_text), and every byte that is not UTF-8
// \x{hex}; with `quoting`, double quotes and backslashes get a backslash
// too.
std::vector<char32_t> code_points_of(const std::vector<Piece>& pieces) {
  std::vector<char32_t> code_points;
  code_points.reserve(pieces.size());
  for (const Piece& piece : pieces) code_points.push_back(piece.code_point);
  return code_points;
}

std::string escaped(std::string_view text, bool quoting) {
  const std::vector<Piece> pieces = pieces_of(text);
  const std::vector<char32_t> code_points = code_points_of(pieces);
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    const char32_t c = pieces[at].code_point;
    if (c == invalid_byte) {
      out += fmt::format("\\x{{{:x}}}", static_cast<unsigned char>(pieces[at].bytes.front()));
    } else if (quoting && (c == U'"' || c == U'\\')) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == U'\n') {
      out += "\\n";
    } else if (c == U'\r') {
      out += "\\r";
    } else if (c == U'\t') {
      out += "\\t";
    } else if (needs_escape(c) && !joins_visible_text(code_points, at, shows_as_itself)) {
      out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
    } else {
      out.append(pieces[at].bytes);
    }
  }
  return out;
}

}  // namespace

bool is_default_ignorable(char32_t c) { return in_ranges(default_ignorable_characters, c); }

// Built in steps: GCC 12 takes "\"" + a temporary string for an
// overlapping copy (-Wrestrict) in the Release build.
std::string quoted_literal(std::string_view text) {
  std::string quoted = "\"";
  quoted += escaped(text, true);
  quoted += '"';
  return quoted;
}

std::string visible_text(std::string_view text) { return escaped(text, false); }

std::string shown_text(std::string_view text, std::size_t characters_max) {
  // Read past the cut as far as joined_cut looks: a flag's eight tags and
  // the character that ends their run.
  constexpr std::size_t look_past_cut = 10;
  const std::vector<Piece> pieces = pieces_of(first_characters(text, characters_max + look_past_cut));
  const std::size_t cut = joined_cut(code_points_of(pieces), std::min(characters_max, pieces.size()), shows_as_itself);
  const std::string_view kept =
      cut == 0 ? text.substr(0, 0) : text.substr(0, pieces[cut - 1].bytes.data() + pieces[cut - 1].bytes.size() - text.data());
  std::string shown = visible_text(kept);
  if (kept.size() < text.size()) shown += "…";
  return shown;
}

}  // namespace kelvra
