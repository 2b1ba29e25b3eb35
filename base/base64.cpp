/*
 * Converts bytes to padded Base64 text and back. Both base64_encode overloads end in
 * base64_encode_append, which packs three bytes into a 24-bit group and cuts it into four 6-bit
 * indexes; decoding rebuilds the same group from four characters. The decoding table is computed
 * from the alphabet at compile time, so the two directions cannot disagree.
 */
#include "base/base64.h"

#include <array>

namespace kelvra {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by a character's byte value; -1 marks every byte outside the alphabet, '=' included.
constexpr std::array<std::int8_t, 256> decoding_table = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (std::size_t index = 0; index < alphabet.size(); ++index) {
    table[static_cast<unsigned char>(alphabet[index])] = static_cast<std::int8_t>(index);
  }
  return table;
}();

}  // namespace

void base64_encode_append(std::span<const std::uint8_t> bytes, std::string& text) {
  const std::size_t start = text.size();
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. `out` is taken after
  // the resize, which may move the buffer.
  text.resize(start + (bytes.size() + 2) / 3 * 4);
  char* out = text.data() + start;
  std::size_t index = 0;
  for (; index + 3 <= bytes.size(); index += 3) {
    const std::uint32_t group = (bytes[index] << 16) | (bytes[index + 1] << 8) | bytes[index + 2];
    *out++ = alphabet[(group >> 18) & 63];
    *out++ = alphabet[(group >> 12) & 63];
    *out++ = alphabet[(group >> 6) & 63];
    *out++ = alphabet[group & 63];
  }
  const std::size_t rest = bytes.size() - index;
  if (rest == 0) return;
  // One or two bytes are left, and the missing ones count as zero bits, which base64_decode
  // insists on. The single byte 0x4D gives indexes 19 and 16, so "TQ==".
  const std::uint32_t group = (bytes[index] << 16) | (rest == 2 ? bytes[index + 1] << 8 : 0);
  *out++ = alphabet[(group >> 18) & 63];
  *out++ = alphabet[(group >> 12) & 63];
  *out++ = rest == 2 ? alphabet[(group >> 6) & 63] : '=';
  *out = '=';
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string text;
  base64_encode_append(bytes, text);
  return text;
}

std::string base64_encode(std::string_view bytes) {
  return base64_encode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  // Counted even when the last character is not '='. "TQ=A" then has padding 1, its '=' is looked
  // up as data, and the text is refused.
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;

  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t index = 0; index < text.size(); index += 4) {
    const bool last = index + 4 == text.size();
    const std::size_t data_chars = last ? 4 - padding : 4;
    std::uint32_t group = 0;
    for (std::size_t offset = 0; offset < 4; ++offset) {
      std::int8_t value = 0;
      if (offset < data_chars) {
        value = decoding_table[static_cast<unsigned char>(text[index + offset])];
        if (value < 0) return std::nullopt;  // also a '=' before the end
      }
      group = (group << 6) | static_cast<std::uint32_t>(value);
    }
    // Canonical form: the bits that padding leaves over must be zero.
    if (padding == 1 && last && (group & 0xFF) != 0) return std::nullopt;
    // "TR==" leaves 0x1000 in the low 16 bits and is refused, while "TQ==" leaves 0.
    if (padding == 2 && last && (group & 0xFFFF) != 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (data_chars > 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (data_chars > 3) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

}  // namespace kelvra
