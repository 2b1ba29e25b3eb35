/*
 * Encodes and decodes protobuf fields over raw bytes, with read_varint and put_varint as the base
 * of the rest. The two find functions share one lenient walk that stops at the first match, so
 * damage after the match goes unnoticed, while parse_fields is strict and gives up the whole
 * result at the first malformed field. What the readers return for a bytes field is a view or an
 * offset into the caller's message, which must outlive its use. The writers append a key and then
 * its payload to the caller's buffer.
 */
#include "providers/doubao/protobuf_wire.h"

namespace kelvra::providers {
namespace {

// The low three bits of a field's key, with the field number above them: key 0x12 is 18, so field
// 18 >> 3 = 2 with wire type 18 & 7 = 2.
constexpr std::uint64_t wire_varint = 0;
constexpr std::uint64_t wire_fixed64 = 1;
constexpr std::uint64_t wire_bytes = 2;
constexpr std::uint64_t wire_fixed32 = 5;

// Walks the top-level fields that the scanners can skip (varint and
// length-delimited) and hands each to `visit` until it returns true.
template <class Visit>
void walk_scannable_fields(std::string_view message, Visit visit) {
  std::size_t at = 0;
  while (at < message.size()) {
    auto key = read_varint(message.substr(at));
    if (!key) return;
    at += key->length;
    const std::uint64_t number = key->value >> 3;
    const std::uint64_t wire = key->value & 7;
    if (wire == wire_varint) {
      auto value = read_varint(message.substr(at));
      if (!value) return;
      at += value->length;
      if (visit(number, wire, value->value, std::string_view())) return;
    } else if (wire == wire_bytes) {
      auto length = read_varint(message.substr(at));
      if (!length) return;
      at += length->length;
      // `at` is at most message.size() here, so the subtraction cannot wrap; a sum of `at` and a
      // length near 2^64 could.
      if (length->value > message.size() - at) return;
      const std::string_view content = message.substr(at, length->value);
      at += length->value;
      if (visit(number, wire, 0, content)) return;
    } else {
      return;
    }
  }
}

}  // namespace

std::optional<VarintRead> read_varint(std::string_view bytes) {
  std::uint64_t value = 0;
  for (std::size_t index = 0; index < bytes.size() && index < 10; ++index) {
    const auto byte = static_cast<std::uint8_t>(bytes[index]);
    // Nine bytes carry 63 bits, so the tenth has room for one more. The test also catches a
    // continuation bit there, so an eleventh byte is never asked for.
    if (index == 9 && byte > 1) return std::nullopt;
    // The lowest seven bits come first: 0xAC 0x02 gives 44 + (2 << 7) = 300 with length 2.
    value |= static_cast<std::uint64_t>(byte & 0x7f) << (7 * index);
    if ((byte & 0x80) == 0) return VarintRead{value, index + 1};
  }
  return std::nullopt;
}

std::optional<std::uint64_t> find_varint_field(std::string_view message, std::uint64_t number) {
  std::optional<std::uint64_t> found;
  walk_scannable_fields(message, [&](std::uint64_t field, std::uint64_t wire, std::uint64_t value, std::string_view) {
    // A field with this number but the other wire type is passed over, and the walk goes on.
    if (field == number && wire == wire_varint) found = value;
    return found.has_value();
  });
  return found;
}

std::optional<std::string_view> find_bytes_field(std::string_view message, std::uint64_t number) {
  std::optional<std::string_view> found;
  walk_scannable_fields(message,
                        [&](std::uint64_t field, std::uint64_t wire, std::uint64_t, std::string_view content) {
                          // An empty field counts as found: the optional then holds an empty view,
                          // unlike a field that is absent.
                          if (field == number && wire == wire_bytes) found = content;
                          return found.has_value();
                        });
  return found;
}

std::optional<std::vector<ScannedField>> parse_fields(std::string_view message) {
  std::vector<ScannedField> fields;
  std::size_t at = 0;
  while (at < message.size()) {
    auto key = read_varint(message.substr(at));
    if (!key) return std::nullopt;
    at += key->length;
    ScannedField field;
    field.number = key->value >> 3;
    if (field.number == 0) return std::nullopt;
    const std::size_t left = message.size() - at;
    switch (key->value & 7) {
      case wire_varint: {
        auto value = read_varint(message.substr(at));
        if (!value) return std::nullopt;
        field.kind = WireKind::Varint;
        field.varint = value->value;
        at += value->length;
        break;
      }
      case wire_fixed64:
        if (left < 8) return std::nullopt;
        field.kind = WireKind::Fixed64;
        at += 8;
        break;
      case wire_bytes: {
        auto length = read_varint(message.substr(at));
        if (!length) return std::nullopt;
        at += length->length;
        if (length->value > message.size() - at) return std::nullopt;
        field.kind = WireKind::Bytes;
        // Counted from the start of `message`, so bytes_in must be given this same message.
        field.offset = at;
        field.length = length->value;
        at += length->value;
        break;
      }
      case wire_fixed32:
        if (left < 4) return std::nullopt;
        field.kind = WireKind::Fixed32;
        for (std::size_t index = 0; index < 4; ++index) {
          // Lowest byte first. The cast to uint8_t comes before the widening, because a negative
          // char would otherwise fill the higher bytes with ones.
          field.fixed32 |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(message[at + index])) << (8 * index);
        }
        at += 4;
        break;
      default: return std::nullopt;
    }
    fields.push_back(field);
  }
  return fields;
}

void put_varint(ByteBuffer& out, std::uint64_t value) {
  while (value >= 0x80) {
    // The narrowing keeps the low eight bits, with bit 7 set to say that more follow: 300 writes
    // 0xAC, then 300 >> 7 = 2 ends it.
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

void put_varint_field(ByteBuffer& out, std::uint32_t number, std::uint64_t value) {
  put_varint(out, (static_cast<std::uint64_t>(number) << 3) | wire_varint);
  put_varint(out, value);
}

// `bytes` must not point into `out`, since the appends may reallocate it.
void put_bytes_field(ByteBuffer& out, std::uint32_t number, std::span<const std::uint8_t> bytes) {
  put_varint(out, (static_cast<std::uint64_t>(number) << 3) | wire_bytes);
  put_varint(out, bytes.size());
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void put_bytes_field(ByteBuffer& out, std::uint32_t number, std::string_view text) {
  put_bytes_field(out, number, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void put_fixed32_field(ByteBuffer& out, std::uint32_t number, std::uint32_t value) {
  put_varint(out, (static_cast<std::uint64_t>(number) << 3) | wire_fixed32);
  // Shifting gives the lowest byte first whatever the host's byte order: 1 is written as 01 00 00
  // 00.
  for (int index = 0; index < 4; ++index) out.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
}

}  // namespace kelvra::providers
