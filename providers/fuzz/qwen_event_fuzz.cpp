// Server texts of the Qwen service: the streaming parser with its latency
// notes, the handshake step and what is read from "session.updated".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/log.h"
#include "providers/qwen/qwen_diagnostics.h"
#include "providers/qwen/qwen_messages.h"
#include "providers/service_error_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::providers;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  QwenServerEvent event = parse_qwen_server_event(text);
  auto error = std::get_if<QwenServerEvent::Error>(&event.value);
  // An error is the text unchanged; a usage report always has its id.
  if (error && error->text != text) __builtin_trap();
  if (error) {
    // Cleaned as the reader does: no echo of the key survives, and the text
    // is cut to its bound.
    const std::string cleaned = clean_service_error_text(error->text, "sk-A/b+c");
    if (cleaned.find("sk-A/b+c") != std::string::npos || cleaned.find("sk-A\\/b+c") != std::string::npos) {
      __builtin_trap();
    }
    if (cleaned.size() > 9 * service_failure_characters_max + 3) __builtin_trap();
  }
  if (auto usage = std::get_if<QwenServerEvent::Usage>(&event.value); usage && usage->response_id.empty()) {
    __builtin_trap();
  }
  static kelvra::log::SinkGuard quiet([](kelvra::log::Stream, std::string_view) {});
  static kelvra::ManualClock clock;
  QwenLatencyRecord record(clock, 1);
  record.first_voice = 1;
  note_qwen_latency(record, event);
  (void)qwen_provider_event(std::move(event));

  auto phase = QwenHandshakePhase::AwaitCreated;
  auto handshake_error = advance_qwen_handshake(phase, text);
  if (handshake_error && *handshake_error != text) __builtin_trap();
  (void)read_qwen_turn_detection(text);
  (void)check_qwen_voice_confirmation(text, "default");
  (void)parse_qwen_usage(text);
  return 0;
}
