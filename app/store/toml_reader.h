#pragma once

// Reading stored records from TOML through toml++. toml++ throws on syntax
// errors; only parse_toml_document calls into the throwing part and turns the
// exception into a Result, so nothing thrown leaves this adapter. Include
// this header only from the files that map records (toml++ is heavy).

#include <toml++/toml.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kelvra::app::store {

// How much a syntax error tells: the reader's description may quote the
// offending text, which a document holding secrets must not show.
enum class TomlSyntaxDetail { Description, PositionOnly };

// The document's root table, or the TOML reader's error (syntax, a repeated
// key, bytes that are not UTF-8) with its line and column.
Result<toml::table> parse_toml_document(std::string_view text,
                                        TomlSyntaxDetail detail = TomlSyntaxDetail::Description);

// A reading error naming the dotted key path, what was expected, what was
// found and where. Kind InvalidInput.
Error toml_reading_error(const toml::node& node, const std::string& path, std::string_view expected);
std::string toml_child_path(const std::string& path, std::string_view key);

// Readers of single values. Each accepts only its own TOML type and range.
Status read_toml_value(const toml::node& node, const std::string& path, std::string& out);
Status read_toml_value(const toml::node& node, const std::string& path, bool& out);
Status read_toml_value(const toml::node& node, const std::string& path, std::uint8_t& out);
Status read_toml_value(const toml::node& node, const std::string& path, std::uint32_t& out);
// 0 up to the largest TOML integer.
Status read_toml_value(const toml::node& node, const std::string& path, std::uint64_t& out);

// What happens when a field's key is missing.
enum class FieldPresence { Required, Optional, Defaulted };

struct TomlField {
  std::string_view key;
  FieldPresence presence;
  std::function<Status(const toml::node&, const std::string& path)> read;
};

// One record from a table or an inline table (keys visited in document
// order; keys that name no field are skipped, or fail when `strict_keys`),
// or from an array of its field values in declared order (values beyond the
// last field are skipped; a missing trailing value is an error unless the
// field is defaulted). A field that is never read keeps what `out` held.
Status read_toml_record(const toml::node& node, const std::string& path, std::string_view record_name,
                        std::span<const TomlField> fields, bool strict_keys = false);

// One variant of an enumeration. A variant without `read_fields` carries no
// data.
struct TomlVariant {
  std::string_view name;
  std::function<Status(const toml::node& fields, const std::string& path)> read_fields;
};

// The index of the variant that `node` names: a string naming a variant
// without data, or a table with exactly one key, the variant's name, whose
// value is the variant's fields (read strictly) or, for a variant without
// data, an empty table or array.
Result<std::size_t> read_toml_enum(const toml::node& node, const std::string& path, std::string_view enum_name,
                                   std::span<const TomlVariant> variants);

// A list: any TOML array (array of tables included), each element read by
// its own rule; the first failing element fails the list.
template <class T>
Status read_toml_value(const toml::node& node, const std::string& path, std::vector<T>& out) {
  const toml::array* array = node.as_array();
  if (array == nullptr) return fail(toml_reading_error(node, path, "an array"));
  std::vector<T> items;
  items.reserve(array->size());
  for (std::size_t i = 0; i < array->size(); ++i) {
    T item{};
    if (auto status = read_toml_value((*array)[i], path + "[" + std::to_string(i) + "]", item); !status) {
      return status;
    }
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return {};
}

}  // namespace kelvra::app::store
