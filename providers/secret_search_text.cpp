/*
 * Makes a copy of a text in which JSON escapes are decoded and default-ignorable characters left
 * out, so that a search can match what the text spells and not how it is written. The constructor
 * scans once and records, in ascending order, each place where the copy differs from the original.
 * original_spans then uses these records to turn spans found in the copy back into spans of the
 * original.
 */
#include "providers/secret_search_text.h"

#include <cstdint>
#include <optional>

#include "base/unicode.h"
#include "base/unicode_text.h"

namespace kelvra::providers {
namespace {

// Reads exactly four hex digits, in either case, shifting in four bits for each: "00e9" gives 0,
// 0, 0xE, 0xE9. Too few characters or any other character gives nothing.
std::optional<char32_t> hex4(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  char32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<char32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<char32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value |= static_cast<char32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return value;
}

struct Decoded {
  char32_t character;
  std::size_t size;  // bytes of the escape in the original
};

// The escape at `text[at]` (a backslash), when it is one.
std::optional<Decoded> escape_at(std::string_view text, std::size_t at) {
  // A backslash at the very end has nothing to escape and is treated as an ordinary character.
  if (at + 1 >= text.size()) return std::nullopt;
  switch (text[at + 1]) {
    case '"': return Decoded{U'"', 2};
    case '\\': return Decoded{U'\\', 2};
    case '/': return Decoded{U'/', 2};
    case 'b': return Decoded{U'\b', 2};
    case 'f': return Decoded{U'\f', 2};
    case 'n': return Decoded{U'\n', 2};
    case 'r': return Decoded{U'\r', 2};
    case 't': return Decoded{U'\t', 2};
    case 'u': break;
    default: return std::nullopt;
  }
  const auto unit = hex4(text, at + 2);
  // A low surrogate can't come first, so a lone one is no escape and its characters are copied as
  // they stand.
  if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return std::nullopt;
  if (*unit < 0xD800 || *unit > 0xDBFF) return Decoded{*unit, 6};
  // The length test comes first because it covers the reads at +6 and +7 as well as the four
  // digits that follow.
  if (at + 12 > text.size() || text[at + 6] != '\\' || text[at + 7] != 'u') return std::nullopt;
  const auto low = hex4(text, at + 8);
  if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
  return Decoded{0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00), 12};
}

}  // namespace

SecretSearchText::SecretSearchText(std::string_view text) {
  copy_.reserve(text.size());
  const auto replace = [&](std::size_t at, std::size_t size, std::optional<char32_t> character) {
    // Noted before the append, so that the size of what was added can be worked out from it. A
    // dropped character gets a record with copy size 0.
    const std::size_t copy_at = copy_.size();
    if (character) append_utf8(copy_, *character);
    escapes_.push_back(Escape{copy_at, copy_.size() - copy_at, at, size});
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte == '\\') {
      if (const auto decoded = escape_at(text, at)) {
        const char32_t c = decoded->character;
        replace(at, decoded->size, is_default_ignorable(c) ? std::nullopt : std::optional<char32_t>(c));
        at += decoded->size;
        continue;
      }
    } else if (byte >= 0x80) {
      if (const auto decoded = decode_utf8_at(text, at)) {
        if (is_default_ignorable(decoded->code_point)) {
          replace(at, decoded->length, std::nullopt);
        } else {
          // Copied byte for byte, so offsets don't shift and no record is needed.
          copy_.append(text.substr(at, decoded->length));
        }
        at += decoded->length;
        continue;
      }
    }
    // Also reached by a backslash that starts no valid escape and by a byte that is not valid
    // UTF-8. Each is copied alone, and the scan resumes at the next byte.
    copy_ += text[at];
    ++at;
  }
}

std::vector<TextSpan> SecretSearchText::original_spans(std::span<const TextSpan> spans) const {
  // Two cursors walk the escapes once: the escapes wholly before a begin
  // (or an end) shift it by what they added to the original.
  struct Cursor {
    std::size_t next = 0;     // first escape not wholly before the offset
    std::ptrdiff_t shift = 0;  // original minus copy size of those before
  };
  const auto advance = [&](Cursor& cursor, std::size_t offset) {
    // Because of `<=`, a dropped character right at an offset counts as before it. It therefore
    // falls outside a span that begins there and inside one that ends there.
    while (cursor.next < escapes_.size() &&
           escapes_[cursor.next].copy_at + escapes_[cursor.next].copy_size <= offset) {
      const Escape& escape = escapes_[cursor.next++];
      cursor.shift += static_cast<std::ptrdiff_t>(escape.original_size) - static_cast<std::ptrdiff_t>(escape.copy_size);
    }
  };
  const auto inside = [&](const Cursor& cursor, std::size_t offset) -> const Escape* {
    if (cursor.next < escapes_.size() && escapes_[cursor.next].copy_at < offset) return &escapes_[cursor.next];
    return nullptr;
  };
  std::vector<TextSpan> originals;
  originals.reserve(spans.size());
  Cursor begins, ends;
  for (const TextSpan& span : spans) {
    advance(begins, span.begin);
    advance(ends, span.end);
    TextSpan original;
    if (const Escape* escape = inside(begins, span.begin)) {
      original.begin = escape->original_at;
    } else {
      original.begin = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(span.begin) + begins.shift);
    }
    if (const Escape* escape = inside(ends, span.end)) {
      original.end = escape->original_at + escape->original_size;
    } else {
      original.end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(span.end) + ends.shift);
    }
    originals.push_back(original);
  }
  return originals;
}

}  // namespace kelvra::providers
