#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

// Standard Base64 (RFC 4648 alphabet) with padding.
std::string base64_encode(std::span<const std::uint8_t> bytes);
std::string base64_encode(std::string_view bytes);
// Appends the Base64 of `bytes` to `text`, growing it once: for messages
// built into a buffer that is kept from one message to the next.
void base64_encode_append(std::span<const std::uint8_t> bytes, std::string& text);

// Strict decoding: the standard alphabet only, no white space, the length a
// multiple of 4, canonical padding, and no stray bits in the last character.
// Nothing when the text breaks any of these rules.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace kelvra
