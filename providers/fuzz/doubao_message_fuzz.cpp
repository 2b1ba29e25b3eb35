// Server messages of the Doubao service: the field scanners and every
// decoder the session runs on a binary message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "providers/doubao/doubao_responses.h"
#include "providers/doubao/protobuf_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::providers;
  const std::string_view message(reinterpret_cast<const char*>(data), size);
  if (auto fields = parse_fields(message)) {
    // Every field lies inside the message.
    for (const ScannedField& field : *fields) {
      if (field.kind == WireKind::Bytes && (field.offset > size || field.length > size - field.offset)) {
        __builtin_trap();
      }
    }
  }
  if (auto bytes = find_bytes_field(message, 3)) {
    if (bytes->data() < message.data() || bytes->data() + bytes->size() > message.data() + size) __builtin_trap();
  }
  (void)find_varint_field(message, 2);
  (void)decode_usage_report(message);
  (void)decode_subtitle(message);
  (void)session_failed_text(message, "secret");
  PcmCarry carry;
  if (pair_pcm_bytes(carry, message).size() % 2 != 0) __builtin_trap();
  return 0;
}
