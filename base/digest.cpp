/*
 * Renders bytes as hexadecimal text; sha256_hex hashes with OpenSSL and sends the raw digest
 * through the same lower_hex.
 */
#include "base/digest.h"

#include <openssl/sha.h>

#include <array>

namespace kelvra {

std::string lower_hex(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (auto byte : bytes) {
    // The high half goes first, so 0x3A becomes "3a".
    text += digits[byte >> 4];
    text += digits[byte & 0x0F];
  }
  return text;
}

std::string lower_hex(std::string_view bytes) {
  // Read as unsigned, because a negative char would index outside the digits.
  return lower_hex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string sha256_hex(std::string_view bytes) {
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  return lower_hex(digest);
}

}  // namespace kelvra
