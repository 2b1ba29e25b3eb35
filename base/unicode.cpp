/*
 * Decodes UTF-8 one code point at a time and builds validation, lossy repair and white-space
 * trimming on that. decode_utf8_at accepts a sequence only when invalid_length, which measures how
 * far the bytes fit a well-formed pattern, covers the full length the lead byte asks for. Where
 * decoding fails, utf8_lossy uses the same measure to decide how many bytes one replacement stands
 * for.
 */
#include "base/unicode.h"

#include <algorithm>

namespace kelvra {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

unsigned char byte_at(std::string_view bytes, std::size_t index) {
  return static_cast<unsigned char>(bytes[index]);
}

// Length of the maximal invalid subpart starting at `offset` (at least 1).
std::size_t invalid_length(std::string_view bytes, std::size_t offset) {
  const unsigned char lead = byte_at(bytes, offset);
  std::size_t expected = 0;
  // Only the second byte has a narrowed range: after E0 and F0 it rules out overlong forms, after
  // ED surrogates, and after F4 values above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) expected = 1;
  else if (lead == 0xE0) expected = 2, low = 0xA0;
  else if (lead == 0xED) expected = 2, high = 0x9F;
  else if (lead >= 0xE1 && lead <= 0xEF) expected = 2;
  else if (lead == 0xF0) expected = 3, low = 0x90;
  else if (lead == 0xF4) expected = 3, high = 0x8F;
  else if (lead >= 0xF1 && lead <= 0xF3) expected = 3;
  else return 1;
  std::size_t length = 1;
  // Stops at the first byte that does not fit or at the end of the input. For E2 82 41 the result
  // is 2, so 41 is left to be decoded by itself.
  for (std::size_t index = 0; index < expected && offset + length < bytes.size(); ++index) {
    const unsigned char next = byte_at(bytes, offset + length);
    const unsigned char min = index == 0 ? low : 0x80;
    const unsigned char max = index == 0 ? high : 0xBF;
    if (next < min || next > max) break;
    ++length;
  }
  return length;
}

// Length of the White_Space code point that starts at `offset`, or 0.
std::size_t white_space_at(std::string_view text, std::size_t offset) {
  const auto decoded = decode_utf8_at(text, offset);
  return decoded && is_unicode_white_space(decoded->code_point) ? decoded->length : 0;
}

}  // namespace

std::string_view trim_unicode_white_space(std::string_view text) {
  while (const std::size_t length = white_space_at(text, 0)) text.remove_prefix(length);
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    // The last code point starts at most three continuation bytes back.
    for (std::size_t back = 1; back <= std::min<std::size_t>(4, text.size()); ++back) {
      const std::size_t start = text.size() - back;
      // The code point must end exactly at the end of the text. With a final U+3000 (E3 80 80),
      // steps of one and two bytes land on continuation bytes and decode to nothing; three bytes
      // back matches.
      if (white_space_at(text, start) == back) {
        text.remove_suffix(back);
        trimmed = true;
        break;
      }
    }
  }
  return text;
}

std::optional<DecodedCodePoint> decode_utf8_at(std::string_view bytes, std::size_t offset) {
  if (offset >= bytes.size()) return std::nullopt;
  const unsigned char lead = byte_at(bytes, offset);
  if (lead < 0x80) return DecodedCodePoint{lead, 1};
  std::size_t length = invalid_length(bytes, offset);
  std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // A complete sequence also gets its full length from invalid_length, so a shorter result means
  // it is cut off or malformed.
  if (lead < 0xC2 || lead > 0xF4 || length != needed) return std::nullopt;
  char32_t code_point = lead & (needed == 2 ? 0x1F : needed == 3 ? 0x0F : 0x07);
  for (std::size_t index = 1; index < needed; ++index) {
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
    // 0x20AC.
    code_point = (code_point << 6) | (byte_at(bytes, offset + index) & 0x3F);
  }
  return DecodedCodePoint{code_point, needed};
}

std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    if (auto decoded = decode_utf8_at(bytes, offset)) {
      text.append(bytes.substr(offset, decoded->length));
      offset += decoded->length;
    } else {
      text.append(replacement);
      // This is at least 1, so the loop moves on even at a stray byte.
      offset += invalid_length(bytes, offset);
    }
  }
  return text;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t offset = 0; offset < bytes.size();) {
    auto decoded = decode_utf8_at(bytes, offset);
    if (!decoded) return false;
    offset += decoded->length;
  }
  return true;
}

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace kelvra
