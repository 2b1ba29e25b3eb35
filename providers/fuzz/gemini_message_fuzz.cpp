// Server texts of the Gemini service: the streaming parser and the setup wait.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "providers/gemini/gemini_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto events = kelvra::providers::gemini_provider_events(text);
  auto reply = kelvra::providers::gemini_setup_reply(text);
  // At most the capped parts, two transcripts and a goAway notice.
  if (events.size() > kelvra::providers::gemini_message_parts_max + 3) __builtin_trap();
  (void)reply;
  return 0;
}
