#pragma once

// Records read from the strict JSON tree (app/json_tree.h). Each record type
// names its fields once, in the order of its array form, in a function
//   void visit_json_fields(Record& record, JsonFieldList& fields)
// found by argument-dependent lookup, that calls
// fields.add(key, member, presence) per field.
//
// Rules shared by every record: keys are matched byte for byte, unknown
// keys are passed over with their values, a known key given twice fails, a
// required key must be there. A record may also come as an array of its
// values in field order (unless `json_object_only` says otherwise): values
// may be left off at the end only where the field is Defaulted or
// TrailingOptional, and surplus values fail. Null is taken only by
// std::optional members.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "app/formats/json_tree.h"
#include "app/formats/utc_time.h"
#include "base/result.h"

namespace kelvra::app::formats {

enum class JsonPresence {
  Required,          // absent: the record does not read
  Optional,          // absent or null: none; its array position must be there
  TrailingOptional,  // as Optional, and may be left off at the end of the array form
  Defaulted,         // absent: the member keeps its default
};

// Where a reading failure happened, for the failure text.
struct JsonReadContext {
  std::string_view text;

  Error error(const JsonValue& at, std::string_view message) const {
    return make_error(ErrorKind::InvalidInput, fmt::format("{}: {}", json_position(text, at.offset), message));
  }
};

class JsonFieldList;

template <class T>
concept JsonRecord = requires(T& record, JsonFieldList& fields) { visit_json_fields(record, fields); };

// A record that must come as an object; see the file comment.
template <class T>
inline constexpr bool json_object_only = false;

Status read_json(const JsonValue& value, const JsonReadContext& context, std::string& out);
Status read_json(const JsonValue& value, const JsonReadContext& context, bool& out);
Status read_json(const JsonValue& value, const JsonReadContext& context, std::uint64_t& out);
Status read_json(const JsonValue& value, const JsonReadContext& context, std::uint32_t& out);
Status read_json(const JsonValue& value, const JsonReadContext& context, std::int64_t& out);
// Any number, whole or not.
Status read_json(const JsonValue& value, const JsonReadContext& context, double& out);
// An RFC 3339 date-time; a space may stand for the "T", and spaces may follow.
Status read_json(const JsonValue& value, const JsonReadContext& context, UtcTime& out);

template <JsonRecord T>
Status read_json(const JsonValue& value, const JsonReadContext& context, T& out);

template <class T>
Status read_json(const JsonValue& value, const JsonReadContext& context, std::optional<T>& out) {
  if (value.kind == JsonValue::Kind::Null) {
    out.reset();
    return {};
  }
  T read{};
  if (auto status = read_json(value, context, read); !status) return status;
  out = std::move(read);
  return {};
}

template <class T>
Status read_json(const JsonValue& value, const JsonReadContext& context, std::vector<T>& out) {
  if (value.kind != JsonValue::Kind::Array) return fail(context.error(value, "expected an array"));
  std::vector<T> items(value.elements.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (auto status = read_json(value.elements[i], context, items[i]); !status) return status;
  }
  out = std::move(items);
  return {};
}

// A map from text to values; a key given twice keeps its last value.
template <class T>
Status read_json(const JsonValue& value, const JsonReadContext& context, std::map<std::string, T>& out) {
  if (value.kind != JsonValue::Kind::Object) return fail(context.error(value, "expected an object"));
  std::map<std::string, T> items;
  for (const JsonMember& member : value.members) {
    T item{};
    if (auto status = read_json(member.value, context, item); !status) return status;
    items[member.key] = std::move(item);
  }
  out = std::move(items);
  return {};
}

class JsonFieldList {
 public:
  using Reader = std::function<Status(const JsonValue&, const JsonReadContext&)>;
  struct Field {
    std::string_view key;
    JsonPresence presence;
    Reader read;
  };

  // Plain members are required unless told otherwise; std::optional ones
  // are optional.
  template <class T>
  void add(std::string_view key, T& member, JsonPresence presence = JsonPresence::Required) {
    fields_.push_back({key, presence, [&member](const JsonValue& value, const JsonReadContext& context) {
                         return read_json(value, context, member);
                       }});
  }
  template <class T>
  void add(std::string_view key, std::optional<T>& member, JsonPresence presence = JsonPresence::Optional) {
    fields_.push_back({key, presence, [&member](const JsonValue& value, const JsonReadContext& context) {
                         return read_json(value, context, member);
                       }});
  }

  // The object or array form against these fields.
  Status read(const JsonValue& value, const JsonReadContext& context, bool object_only) const;

 private:
  std::vector<Field> fields_;
};

template <JsonRecord T>
Status read_json(const JsonValue& value, const JsonReadContext& context, T& out) {
  T record{};
  JsonFieldList fields;
  visit_json_fields(record, fields);
  if (auto status = fields.read(value, context, json_object_only<T>); !status) return status;
  out = std::move(record);
  return {};
}

// One whole text as one record.
template <JsonRecord T>
Result<T> read_json_record(std::string_view text) {
  auto tree = parse_json_tree(text);
  if (!tree) return fail(std::move(tree.error()));
  T record{};
  if (auto status = read_json(*tree, JsonReadContext{text}, record); !status) return fail(std::move(status.error()));
  return record;
}

}  // namespace kelvra::app::formats
