#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvra {

// Two lower-case hexadecimal digits per byte.
std::string lower_hex(std::span<const std::uint8_t> bytes);
std::string lower_hex(std::string_view bytes);

// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace kelvra
