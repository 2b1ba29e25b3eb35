#include "providers/translation_provider.h"

#include "providers/service_json.h"

namespace kelvra::providers {

SessionReady session_ready_for(ProviderKind kind) {
  return SessionReady{audio_tick(kind), input_sample_rate(kind), output_sample_rate(kind), true};
}

std::optional<std::string> json_event_type(std::string_view text) {
  auto message = parse_service_json(text);
  if (message.is_discarded() || !message.is_object()) return std::nullopt;
  auto type = message.find("type");
  if (type == message.end() || !type->is_string()) return std::nullopt;
  return type->get<std::string>();
}

}  // namespace kelvra::providers
