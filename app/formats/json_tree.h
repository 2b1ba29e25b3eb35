#pragma once

// The strict JSON layer under every record the program reads from outside
// (account service replies, history files, the capture program's list).
// nlohmann's own DOM keeps only the last of two equal keys, so the text is
// read through its SAX interface into this small tree, which keeps every
// member in order and where each value ended in the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kelvra::app::formats {

struct JsonMember;

struct JsonValue {
  // Integers written without fraction or exponent come as Integer (negative)
  // or Unsigned (0 to 2^64-1); every other number, also a whole one such as
  // 1.0 or 1e3 and one past 64 bits, is Float.
  enum class Kind { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsigned_integer = 0;
  double floating = 0;
  std::string text;
  std::vector<JsonValue> elements;
  std::vector<JsonMember> members;  // in text order, duplicates kept
  std::size_t offset = 0;           // byte offset near the end of the value's first token
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// Objects and arrays nested this deep fail.
constexpr std::size_t json_max_depth = 128;

// One JSON value (RFC 8259, UTF-8) with nothing but space, tab, line feed
// or carriage return around it. Errors are InvalidInput, with the line and
// column of the fault in the text.
Result<JsonValue> parse_json_tree(std::string_view text);

// "line L, column C" of a byte offset, both counted from 1.
std::string json_position(std::string_view text, std::size_t offset);

}  // namespace kelvra::app::formats
