#pragma once

// How values go into PulseAudio module arguments built from fixed fields.
// Header-only, so the cable definition's parser builds without libpulse.

#include <algorithm>
#include <string>
#include <string_view>

namespace kelvra::platform {

// [A-Za-z0-9_.-]+, at most 256 bytes: a name that needs no quoting anywhere.
inline bool is_module_argument_name(std::string_view text) {
  return !text.empty() && text.size() <= 256 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
                  c == '-';
         });
}

// No control characters: a value that can be quoted for both parsers.
inline bool is_quotable_property_value(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte != 0x7f;
  });
}

// A property list value inside a double-quoted module argument: in single
// quotes, with a backslash before every quote and backslash. The module
// argument parser keeps such pairs as they stand (and a `\"` pair does not
// end its own double-quoted value); the property list parser then removes
// the backslashes.
inline std::string quoted_property_value(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

}  // namespace kelvra::platform
