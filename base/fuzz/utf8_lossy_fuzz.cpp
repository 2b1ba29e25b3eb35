// A binary frame's bytes read as UTF-8: against a decoder written from the
// standard's definitions (bit patterns, shortest form, no surrogates, at
// most U+10FFFF) rather than from its table of byte ranges, one U+FFFD for
// each maximal subpart of an ill-formed sequence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/check.h"
#include "base/unicode.h"

namespace {

std::size_t length_by_lead(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

bool well_formed(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  const std::size_t length = length_by_lead(lead);
  if (length == 0 || sequence.size() != length) return false;
  if (length == 1) return true;
  char32_t code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(sequence[i]);
    if ((next & 0xC0) != 0x80) return false;
    code_point = code_point << 6 | (next & 0x3F);
  }
  constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  return code_point >= shortest[length] && code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}

// What the sequence at `offset` comes to: its bytes when well formed, else
// U+FFFD, and how many bytes it takes.
std::size_t expected_at(std::string_view bytes, std::size_t offset, std::string& out) {
  const std::size_t length = length_by_lead(static_cast<unsigned char>(bytes[offset]));
  if (length != 0 && offset + length <= bytes.size() && well_formed(bytes.substr(offset, length))) {
    out.append(bytes.substr(offset, length));
    return length;
  }
  out.append("\xEF\xBF\xBD");
  // The longest start that some continuation bytes would make well formed;
  // the second byte alone decides, so filling with 0x80 tells.
  std::size_t taken = 1;
  for (std::size_t prefix = 2; prefix < length && offset + prefix <= bytes.size(); ++prefix) {
    std::string completed(bytes.substr(offset, prefix));
    completed.append(length - prefix, '\x80');
    if (!well_formed(completed)) break;
    taken = prefix;
  }
  return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = kelvra::utf8_lossy(bytes);
  std::string expected;
  for (std::size_t offset = 0; offset < bytes.size();) offset += expected_at(bytes, offset, expected);
  KELVRA_CHECK(text == expected, "a replacement the standard does not make");
  KELVRA_CHECK(kelvra::is_valid_utf8(text), "lossy text that is not UTF-8");
  KELVRA_CHECK(kelvra::is_valid_utf8(bytes) == (text == bytes), "valid bytes changed, or invalid kept");
  return 0;
}
