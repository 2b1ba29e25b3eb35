/*
 * Builds the scripted Doubao service's binary protobuf messages field by field and supplies its
 * default script. The server messages all pass through response(), which puts the event number in
 * field 2 and, where there is one, meta in field 1. Client messages are recognised by the number
 * in that same field 2, read by event_of(). Nested messages are written from the inside out, each
 * into its own buffer, because a nested message's length comes before its bytes.
 */
#include "testing/fake_doubao_server.h"

#include <bit>
#include <charconv>

#include "providers/doubao/protobuf_wire.h"

namespace kelvra::testing {
namespace {

using providers::put_bytes_field;
using providers::put_varint_field;

std::string text_of(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

// An AstResponse: meta (when given), the event, then the extra fields.
std::string response(std::uint64_t number, const ByteBuffer& meta, const ByteBuffer& rest = {}) {
  // `rest` holds fields that are already encoded, so it is appended as it is: a protobuf message
  // is its fields one after another.
  ByteBuffer message;
  if (!meta.empty()) put_bytes_field(message, 1, meta);
  put_varint_field(message, 2, number);
  message.insert(message.end(), rest.begin(), rest.end());
  return text_of(message);
}

}  // namespace

ScriptedJsonServer::Options FakeDoubaoServer::standard_options() {
  Options options;
  options.matches = [](std::string_view message, std::string_view name) {
    // The whole name must be a decimal number: "100" matches event 100, while "100x" and an empty
    // name match nothing.
    std::uint64_t wanted = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), wanted);
    return ec == std::errc() && end == name.data() + name.size() && event_of(message) == wanted;
  };
  options.opening = {ScriptStep::expect("100"), ScriptStep::send_binary(started())};
  options.replies = {{"102", {ScriptStep::send_binary(usage({{"total_tokens", 42.0f}})),
                              ScriptStep::send_binary(finished())}}};
  return options;
}

std::optional<std::uint64_t> FakeDoubaoServer::event_of(std::string_view message) {
  return providers::find_varint_field(message, 2);
}

std::string FakeDoubaoServer::event(std::uint64_t number) { return response(number, {}); }
std::string FakeDoubaoServer::started() { return event(150); }
std::string FakeDoubaoServer::finished() { return event(152); }

std::string FakeDoubaoServer::failed(std::uint64_t code, std::string_view message) {
  ByteBuffer meta;
  put_varint_field(meta, 3, code);
  put_bytes_field(meta, 4, message);
  return response(153, meta);
}

std::string FakeDoubaoServer::usage(const std::vector<std::pair<std::string, float>>& entries) {
  ByteBuffer report;
  for (const auto& [key, value] : entries) {
    ByteBuffer entry;
    put_bytes_field(entry, 1, key);
    // The float travels as its bit pattern: 42.0f becomes 0x42280000.
    providers::put_fixed32_field(entry, 2, std::bit_cast<std::uint32_t>(value));
    put_bytes_field(report, 1, entry);
  }
  ByteBuffer meta;
  put_bytes_field(meta, 5, report);
  return response(154, meta);
}

std::string FakeDoubaoServer::speech(std::string_view pcm) {
  ByteBuffer audio;
  put_bytes_field(audio, 3, pcm);
  return response(352, {}, audio);
}

// Field 4 sits beside the event here, whereas in failed() it is inside meta.
std::string FakeDoubaoServer::subtitle(std::uint64_t event, std::string_view text) {
  ByteBuffer field;
  put_bytes_field(field, 4, text);
  return response(event, {}, field);
}

}  // namespace kelvra::testing
