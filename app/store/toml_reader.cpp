/*
 * Parses TOML text into a table and copies its nodes into typed C++ values, reporting each
 * mismatch as an InvalidInput error with key path and position. The record and enum readers do no
 * conversion themselves: they pick the node for a field or variant and pass it to that entry's
 * callback, which can call the value readers or go down another level. The path grows by one key
 * on the way down, and the first error stops the reading and travels back up. Nothing is kept
 * between calls, but a record that fails midway may have filled some of its fields already.
 */
#include "app/store/toml_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace kelvra::app::store {
namespace {

// Words the "found" half of a message. Strings and numbers appear with their value, so a string
// node holding abc gives `the string "abc"`, while containers are named by kind only.
std::string describe(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table:
      return node.as_table()->is_inline() ? "an inline table" : "a table";
    case toml::node_type::array:
      return node.as_array()->is_array_of_tables() ? "an array of tables" : "an array";
    case toml::node_type::string:
      return fmt::format("the string \"{}\"", node.as_string()->get());
    case toml::node_type::integer:
      return fmt::format("the integer {}", node.as_integer()->get());
    case toml::node_type::floating_point:
      return fmt::format("the float {}", node.as_floating_point()->get());
    case toml::node_type::boolean:
      return node.as_boolean()->get() ? "true" : "false";
    case toml::node_type::date:
    case toml::node_type::time:
    case toml::node_type::date_time:
      return "a date-time";
    case toml::node_type::none:
      break;
  }
  return "nothing";
}

std::string where(const toml::source_region& source) {
  if (source.begin.line == 0) return {};
  return fmt::format(" (line {}, column {})", source.begin.line, source.begin.column);
}

Error error_at(const toml::source_region& source, const std::string& path, std::string message) {
  return make_error(ErrorKind::InvalidInput,
                    fmt::format("{}: {}{}", path.empty() ? "(document)" : path, message, where(source)));
}

template <class Unsigned>
Status read_unsigned(const toml::node& node, const std::string& path, Unsigned& out, std::int64_t max,
                     std::string_view expected) {
  // TOML integers are signed 64-bit, so the range is checked before the cast; otherwise 256 would
  // become 0 in a std::uint8_t and -1 would wrap to the maximum. A float such as 15.0 is not an
  // integer node and fails too. `max` must fit the target type.
  const auto* integer = node.as_integer();
  if (integer == nullptr || integer->get() < 0 || integer->get() > max) {
    return fail(toml_reading_error(node, path, expected));
  }
  out = static_cast<Unsigned>(integer->get());
  return {};
}

std::string variant_names(std::span<const TomlVariant> variants) {
  std::string names;
  for (const TomlVariant& variant : variants) {
    if (!names.empty()) names += ", ";
    names += fmt::format("`{}`", variant.name);
  }
  return names;
}

// A scalar is never empty here, not even an empty string.
bool is_empty_value(const toml::node& node) {
  if (const auto* table = node.as_table()) return table->empty();
  if (const auto* array = node.as_array()) return array->empty();
  return false;
}

// Table entries in the order they stand in the text (toml++ keeps them sorted).
std::vector<std::pair<const toml::key*, const toml::node*>> in_document_order(const toml::table& table) {
  // The pointers refer into `table`, so the list is valid only while that table lives unchanged.
  std::vector<std::pair<const toml::key*, const toml::node*>> entries;
  for (const auto& [key, value] : table) entries.emplace_back(&key, &value);
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const auto& pa = a.first->source().begin;
    const auto& pb = b.first->source().begin;
    return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
  });
  return entries;
}

}  // namespace

Result<toml::table> parse_toml_document(std::string_view text, TomlSyntaxDetail detail) {
  try {
    return toml::parse(text);
  } catch (const toml::parse_error& error) {
    return fail(error_at(error.source(), "",
                         detail == TomlSyntaxDetail::Description ? std::string(error.description())
                                                                 : "not valid TOML"));
  }
}

Error toml_reading_error(const toml::node& node, const std::string& path, std::string_view expected) {
  return error_at(node.source(), path, fmt::format("expected {}, found {}", expected, describe(node)));
}

std::string toml_child_path(const std::string& path, std::string_view key) {
  // A key at the root gets no leading dot: an empty path and `a` give `a`, then `b` gives `a.b`.
  return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
}

Status read_toml_value(const toml::node& node, const std::string& path, std::string& out) {
  const auto* text = node.as_string();
  // `out` is assigned only after the type check, so a failure leaves it as it was. The same holds
  // for the boolean and integer readers.
  if (text == nullptr) return fail(toml_reading_error(node, path, "a string"));
  out = text->get();
  return {};
}

Status read_toml_value(const toml::node& node, const std::string& path, bool& out) {
  const auto* flag = node.as_boolean();
  if (flag == nullptr) return fail(toml_reading_error(node, path, "a boolean"));
  out = flag->get();
  return {};
}

Status read_toml_value(const toml::node& node, const std::string& path, std::uint8_t& out) {
  return read_unsigned(node, path, out, 255, "an integer from 0 to 255");
}

Status read_toml_value(const toml::node& node, const std::string& path, std::uint32_t& out) {
  return read_unsigned(node, path, out, 4294967295, "an integer from 0 to 4294967295");
}

Status read_toml_value(const toml::node& node, const std::string& path, std::uint64_t& out) {
  // The bound is the largest value a TOML integer can have, so only negative numbers fail the
  // range check. The upper half of the std::uint64_t range cannot be read back.
  return read_unsigned(node, path, out, std::numeric_limits<std::int64_t>::max(), "a non-negative integer");
}

Status read_toml_record(const toml::node& node, const std::string& path, std::string_view record_name,
                        std::span<const TomlField> fields, bool strict_keys) {
  if (const auto* array = node.as_array()) {
    // Walks the fields, not the values: field i takes element i, so the order of `fields` is part
    // of the stored format.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const TomlField& field = fields[i];
      if (i >= array->size()) {
        // Only Defaulted may be missing here; an Optional field fails, unlike in the table form.
        // With fields a Required, b Optional and c Defaulted, two values suffice but one does not.
        // The loop continues because a later field may still be one that has to be present.
        if (field.presence == FieldPresence::Defaulted) continue;
        return fail(error_at(node.source(), path,
                             fmt::format("{} given as an array of {} values lacks `{}`", record_name,
                                         array->size(), field.key)));
      }
      if (auto status = field.read((*array)[i], toml_child_path(path, field.key)); !status) return status;
    }
    return {};
  }

  const auto* table = node.as_table();
  if (table == nullptr) return fail(toml_reading_error(node, path, fmt::format("a table for {}", record_name)));
  const auto entries = in_document_order(*table);

  auto find_field = [&](std::string_view key) -> const TomlField* {
    for (const TomlField& field : fields) {
      if (field.key == key) return &field;
    }
    return nullptr;
  };
  // Runs before any field is read, so an unknown key leaves the record untouched. All unknown keys
  // are collected into one message.
  if (strict_keys) {
    std::string unknown;
    for (const auto& [key, value] : entries) {
      if (find_field(key->str()) != nullptr) continue;
      if (!unknown.empty()) unknown += ", ";
      unknown += fmt::format("`{}`", key->str());
    }
    if (!unknown.empty()) {
      std::string expected;
      for (const TomlField& field : fields) {
        if (!expected.empty()) expected += ", ";
        expected += fmt::format("`{}`", field.key);
      }
      return fail(error_at(node.source(), path,
                           fmt::format("unexpected keys {} in {}, expected only {}", unknown, record_name,
                                       expected.empty() ? "none" : expected)));
    }
  }

  for (const auto& [key, value] : entries) {
    const TomlField* field = find_field(key->str());
    // Reached only without `strict_keys`, as the check above has already returned for unknown
    // keys.
    if (field == nullptr) continue;
    if (auto status = field->read(*value, toml_child_path(path, field->key)); !status) return status;
  }
  // Comes after the values, so a malformed value is reported ahead of a missing key. Optional and
  // Defaulted fields behave alike here: both keep what they held.
  for (const TomlField& field : fields) {
    if (field.presence == FieldPresence::Required && !table->contains(field.key)) {
      return fail(error_at(node.source(), path, fmt::format("missing field `{}` of {}", field.key, record_name)));
    }
  }
  return {};
}

Result<std::size_t> read_toml_enum(const toml::node& node, const std::string& path, std::string_view enum_name,
                                   std::span<const TomlVariant> variants) {
  // The result is a position in `variants`, so the caller's handling of the index must follow the
  // same order. Names match exactly, including case.
  auto find_variant = [&](std::string_view name) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < variants.size(); ++i) {
      if (variants[i].name == name) return i;
    }
    return std::nullopt;
  };
  // The position is passed in because it differs by form: the string itself, or the key inside the
  // table.
  auto unknown_variant = [&](const toml::source_region& source, std::string_view name) {
    return fail(error_at(source, path,
                         fmt::format("unknown variant `{}` of {}, expected one of {}", name, enum_name,
                                     variant_names(variants))));
  };

  if (const auto* text = node.as_string()) {
    const auto index = find_variant(text->get());
    if (!index) return unknown_variant(node.source(), text->get());
    // An empty std::function means the variant has no data. One with a reader needs the table
    // form, since a bare name would leave its fields unread.
    if (variants[*index].read_fields) {
      return fail(error_at(node.source(), path,
                           fmt::format("variant `{}` of {} carries fields and cannot be given as a string",
                                       variants[*index].name, enum_name)));
    }
    return *index;
  }

  const auto* table = node.as_table();
  if (table == nullptr) {
    return fail(toml_reading_error(node, path, fmt::format("a string or a one-key table for {}", enum_name)));
  }
  // The single key is the variant's name, so an empty table names none and two keys would be
  // ambiguous.
  if (table->size() != 1) {
    return fail(error_at(node.source(), path,
                         fmt::format("expected a table with exactly one key for {}, found {} keys", enum_name,
                                     table->size())));
  }
  // toml++ iterators hand out a reference into themselves: keep this one alive.
  const auto entry = table->begin();
  const auto& [key, value] = *entry;
  const auto index = find_variant(key.str());
  if (!index) return unknown_variant(key.source(), key.str());
  const TomlVariant& variant = variants[*index];
  const std::string variant_path = toml_child_path(path, key.str());
  if (!variant.read_fields) {
    // With variants A and B, neither carrying data, `{ B = {} }` gives index 1, while `{ B = 1 }`
    // fails with a path ending in `B`.
    if (!is_empty_value(value)) {
      return fail(toml_reading_error(value, variant_path,
                                     fmt::format("an empty table for the variant `{}` of {}", variant.name,
                                                 enum_name)));
    }
    return *index;
  }
  // The index is returned only once the fields have been read, so a caller that gets one can rely
  // on the callback having succeeded.
  if (auto status = variant.read_fields(value, variant_path); !status) return fail(std::move(status.error()));
  return *index;
}

}  // namespace kelvra::app::store
