#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kelvra {

// A random (version 4) UUID drawn from the operating system's random source.
struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // 8-4-4-4-12 lower-case hexadecimal digits.
  std::string to_string() const;
  // 32 lower-case hexadecimal digits, no hyphens.
  std::string to_simple_string() const;
};

Uuid new_uuid_v4();

}  // namespace kelvra
