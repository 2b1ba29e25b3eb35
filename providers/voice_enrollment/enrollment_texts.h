#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace kelvra::providers {

// Fixed texts of the checks both clients make before sending.
inline constexpr std::string_view language_text_invalid = "voice reference language must be zh or en";
inline constexpr std::string_view reference_text_too_long = "voice reference text is too long";
inline constexpr std::size_t reference_text_max_characters = 2000;

// Unicode scalar values in UTF-8 text: the bytes that start one.
inline std::size_t character_count(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

inline bool is_reference_language(std::string_view language) { return language == "zh" || language == "en"; }

}  // namespace kelvra::providers
