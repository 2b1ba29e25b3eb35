#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/pcm_batcher.h"
#include "providers/provider_event.h"

// What the client reads from the Doubao service's messages. None of these
// fails a session: a malformed message is simply not recognised. Pure; any
// thread.
namespace kelvra::providers {

// A usage report (event 154) as a Usage event with an empty response id,
// not cumulative; nothing ("unavailable") when the report is malformed, has
// a bad entry or value, or adds up to no total.
std::optional<ProviderEvent::Usage> decode_usage_report(std::string_view message);

// A subtitle event (651, 652, 654, 655): the text, whether it is the
// translation, Partial or Final. A Final without usable text is an empty
// subtitle; a Partial without one, or any other event, is nothing.
std::optional<ProviderEvent::Transcript> decode_subtitle(std::string_view message);

// The odd byte left from the previous speech chunk.
struct PcmCarry {
  bool has_byte = false;
  std::uint8_t byte = 0;
};

// The carried byte and `chunk`, cut to whole 16-bit samples; an odd last
// byte is carried to the next call. A byte still carried at the end of a
// session is never played.
ByteBuffer pair_pcm_bytes(PcmCarry& carry, std::string_view chunk);

// "doubao session failed (<code>): <message>" of a SessionFailed event, the
// service's message cleaned of `secret` and of credential-shaped values;
// "doubao SessionFailed" when the event has no meta.
std::string session_failed_text(std::string_view message, std::string_view secret);

}  // namespace kelvra::providers
