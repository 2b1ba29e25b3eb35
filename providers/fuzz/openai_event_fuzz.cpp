// Server texts of the OpenAI service: the streaming parser and the handshake.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "providers/openai/openai_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto events = kelvra::providers::openai_provider_events(text);
  auto phase = kelvra::providers::OpenAiHandshakePhase::AwaitCreated;
  auto error = kelvra::providers::openai_handshake_step(phase, text);
  // One text is at most one event, and an error is the text unchanged.
  if (events.size() > 1 || (error && *error != text)) __builtin_trap();
  return 0;
}
