#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kelvra::app::store {

struct TomlEntry;

// A value to be written, with tables kept in the order their keys were
// added (the stored documents have a declared key order, which a sorting
// TOML library would lose).
class TomlValue {
 public:
  enum class Kind { Text, Flag, Integer, Unsigned, Array, Table };

  // The special members are defined where TomlEntry is complete: clang
  // instantiates the vector's destructor at the class's closing brace.
  TomlValue();
  ~TomlValue();
  TomlValue(const TomlValue& other);
  TomlValue(TomlValue&& other) noexcept;
  TomlValue& operator=(const TomlValue& other);
  TomlValue& operator=(TomlValue&& other) noexcept;

  // Text that is not valid UTF-8 is written with U+FFFD in place of each bad
  // sequence, so one bad value cannot make every later save fail.
  static TomlValue text(std::string value);
  static TomlValue flag(bool value);
  static TomlValue integer(std::int64_t value);
  // Written as a TOML integer; values above the largest TOML integer make
  // the whole write fail.
  static TomlValue unsigned_integer(std::uint64_t value);
  static TomlValue array(std::vector<TomlValue> items = {});
  static TomlValue table();

  // Appends a key to a table; keys are written in the order added.
  TomlValue& add(std::string key, TomlValue value);

  Kind kind() const { return kind_; }
  const std::string& text_value() const { return text_; }
  bool flag_value() const { return flag_; }
  std::int64_t integer_value() const { return integer_; }
  std::uint64_t unsigned_value() const { return unsigned_; }
  const std::vector<TomlValue>& items() const { return items_; }
  const std::vector<TomlEntry>& entries() const { return entries_; }

 private:
  Kind kind_ = Kind::Table;
  std::string text_;
  bool flag_ = false;
  std::int64_t integer_ = 0;
  std::uint64_t unsigned_ = 0;
  std::vector<TomlValue> items_;
  std::vector<TomlEntry> entries_;
};

struct TomlEntry {
  std::string key;
  TomlValue value;
};

inline TomlValue::TomlValue() = default;
inline TomlValue::~TomlValue() = default;
inline TomlValue::TomlValue(const TomlValue& other) = default;
inline TomlValue::TomlValue(TomlValue&& other) noexcept = default;
inline TomlValue& TomlValue::operator=(const TomlValue& other) = default;
inline TomlValue& TomlValue::operator=(TomlValue&& other) noexcept = default;

// Writes `root` (a table) as a complete document. In every table the plain
// values come first, in order, as `key = value` lines; then each sub-table as
// a `[dotted.path]` section and each non-empty list of tables as one
// `[[dotted.path]]` section per element, depth first. A table with no plain
// values but with sub-tables gets no header; an empty one does. A blank line
// stands before every header that is not the first line.
//
// Fails (kind Io, nothing produced) when a value cannot be represented: an
// unsigned integer above 9223372036854775807.
Result<std::string> write_toml_document(const TomlValue& root);

}  // namespace kelvra::app::store
