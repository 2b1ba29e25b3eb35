#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/pcm_batcher.h"

// The protobuf binary wire format, by hand: the little the Doubao messages
// need. Messages are raw bytes held in a string_view; nothing here allocates
// beyond the output buffers, and every reader stops at the message's end.
namespace kelvra::providers {

enum class WireKind : std::uint8_t { Varint, Bytes, Fixed32, Fixed64 };

// One top-level field as parse_fields found it. Bytes fields are given by
// their place in the scanned message; Fixed64 keeps no value.
struct ScannedField {
  std::uint64_t number = 0;
  WireKind kind = WireKind::Varint;
  std::uint32_t fixed32 = 0;
  std::uint64_t varint = 0;
  std::size_t offset = 0;
  std::size_t length = 0;

  std::string_view bytes_in(std::string_view message) const { return message.substr(offset, length); }
};

struct VarintRead {
  std::uint64_t value = 0;
  std::size_t length = 0;  // bytes used
};

// Nothing when `bytes` is empty, ends inside the varint, or the 10th byte is
// above 1 (the value would not fit 64 bits).
std::optional<VarintRead> read_varint(std::string_view bytes);

// The first top-level field with this number and wire type 0 (or 2). The
// walk gives up at a malformed key or length and at any other wire type:
// these scanners cannot skip fixed-width fields.
std::optional<std::uint64_t> find_varint_field(std::string_view message, std::uint64_t number);
std::optional<std::string_view> find_bytes_field(std::string_view message, std::uint64_t number);

// Every top-level field in order; wire types 0, 1, 2 and 5 only. Nothing for
// a field number 0, another wire type or a field cut short.
std::optional<std::vector<ScannedField>> parse_fields(std::string_view message);

// Writers; fields are appended in the order of the calls.
void put_varint(ByteBuffer& out, std::uint64_t value);
void put_varint_field(ByteBuffer& out, std::uint32_t number, std::uint64_t value);
void put_bytes_field(ByteBuffer& out, std::uint32_t number, std::span<const std::uint8_t> bytes);
void put_bytes_field(ByteBuffer& out, std::uint32_t number, std::string_view text);
void put_fixed32_field(ByteBuffer& out, std::uint32_t number, std::uint32_t value);

}  // namespace kelvra::providers
