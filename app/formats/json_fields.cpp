/*
 * Turns nodes of the parsed JSON tree into typed values and checks whole records against their
 * field lists. Each scalar overload tests the node's kind, and its range where the target is
 * narrower, and writes to the output only on success. JsonFieldList::read pairs members or array
 * elements with fields and calls the reader bound to each one. A failure part-way leaves earlier
 * members written, so the record template reads into a fresh record and moves it out only after
 * success.
 */
#include "app/formats/json_fields.h"

#include "app/formats/rfc3339.h"

namespace kelvra::app::formats {

Status read_json(const JsonValue& value, const JsonReadContext& context, std::string& out) {
  if (value.kind != JsonValue::Kind::String) return fail(context.error(value, "expected a string"));
  out = value.text;
  return {};
}

Status read_json(const JsonValue& value, const JsonReadContext& context, bool& out) {
  if (value.kind != JsonValue::Kind::Boolean) return fail(context.error(value, "expected true or false"));
  out = value.boolean;
  return {};
}

Status read_json(const JsonValue& value, const JsonReadContext& context, std::uint64_t& out) {
  if (value.kind != JsonValue::Kind::Unsigned) {
    return fail(context.error(value, "expected an integer from 0 to 18446744073709551615"));
  }
  out = value.unsigned_integer;
  return {};
}

Status read_json(const JsonValue& value, const JsonReadContext& context, std::uint32_t& out) {
  // The range is tested before the cast below, which would otherwise turn 4294967296 into 0.
  if (value.kind != JsonValue::Kind::Unsigned || value.unsigned_integer > std::numeric_limits<std::uint32_t>::max()) {
    return fail(context.error(value, "expected an integer from 0 to 4294967295"));
  }
  out = static_cast<std::uint32_t>(value.unsigned_integer);
  return {};
}

Status read_json(const JsonValue& value, const JsonReadContext& context, std::int64_t& out) {
  if (value.kind == JsonValue::Kind::Integer) {
    out = value.integer;
    return {};
  }
  // Non-negative numbers arrive as Unsigned, so both kinds are needed here. 9223372036854775807
  // still fits; 9223372036854775808 falls through to the failure.
  if (value.kind == JsonValue::Kind::Unsigned &&
      value.unsigned_integer <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    out = static_cast<std::int64_t>(value.unsigned_integer);
    return {};
  }
  return fail(context.error(value, "expected a signed 64-bit integer"));
}

Status read_json(const JsonValue& value, const JsonReadContext& context, double& out) {
  switch (value.kind) {
    case JsonValue::Kind::Integer:
      // Whole numbers beyond 2^53 in magnitude may be rounded to the nearest double.
      out = static_cast<double>(value.integer);
      return {};
    case JsonValue::Kind::Unsigned:
      out = static_cast<double>(value.unsigned_integer);
      return {};
    case JsonValue::Kind::Float:
      out = value.floating;
      return {};
    default:
      return fail(context.error(value, "expected a number"));
  }
}

Status read_json(const JsonValue& value, const JsonReadContext& context, UtcTime& out) {
  if (value.kind != JsonValue::Kind::String) return fail(context.error(value, "expected an RFC 3339 date-time"));
  std::string text = value.text;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Index 10 is the place right after a ten-character date such as 2025-03-01; the size test keeps
  // the access in bounds.
  if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
  auto time = parse_rfc3339(text);
  if (!time) return fail(context.error(value, "expected an RFC 3339 date-time"));
  out = *time;
  return {};
}

Status JsonFieldList::read(const JsonValue& value, const JsonReadContext& context, bool object_only) const {
  if (value.kind == JsonValue::Kind::Object) {
    // One flag per field: it catches a repeated key in the first loop and a missing one in the
    // second.
    std::vector<bool> seen(fields_.size(), false);
    for (const JsonMember& member : value.members) {
      std::size_t index = 0;
      while (index < fields_.size() && fields_[index].key != member.key) ++index;
      // Passing over unknown keys here also keeps the index valid for the lookups below.
      if (index == fields_.size()) continue;
      // Tested before the reader runs, so a second value never replaces the first.
      if (seen[index]) return fail(context.error(member.value, fmt::format("duplicate field `{}`", member.key)));
      seen[index] = true;
      if (auto status = fields_[index].read(member.value, context); !status) return status;
    }
    // A key given with null counts as seen; whether null is accepted was decided by the field's
    // reader.
    for (std::size_t index = 0; index < fields_.size(); ++index) {
      if (!seen[index] && fields_[index].presence == JsonPresence::Required) {
        return fail(context.error(value, fmt::format("missing field `{}`", fields_[index].key)));
      }
    }
    return {};
  }
  if (value.kind == JsonValue::Kind::Array && !object_only) {
    if (value.elements.size() > fields_.size()) {
      return fail(context.error(value, fmt::format("expected at most {} values", fields_.size())));
    }
    // Walks the fields rather than the elements, so places left off at the end are checked too.
    // With three fields and two elements, the third field must be one that may be left off.
    for (std::size_t index = 0; index < fields_.size(); ++index) {
      if (index < value.elements.size()) {
        if (auto status = fields_[index].read(value.elements[index], context); !status) return status;
        continue;
      }
      const JsonPresence presence = fields_[index].presence;
      // Optional is refused here although its key may be absent from an object: in an array it
      // needs an explicit null.
      if (presence != JsonPresence::Defaulted && presence != JsonPresence::TrailingOptional) {
        return fail(context.error(value, fmt::format("missing value for `{}`", fields_[index].key)));
      }
    }
    return {};
  }
  return fail(context.error(value, object_only ? "expected an object" : "expected an object or an array"));
}

}  // namespace kelvra::app::formats
