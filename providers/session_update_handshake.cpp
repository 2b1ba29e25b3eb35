/*
 * Steps the opening's phase by one received event, so that callers need only look at the phase and
 * the returned error text.
 */
#include "providers/session_update_handshake.h"

#include "providers/translation_provider.h"

namespace kelvra::providers {

std::optional<std::string> advance_session_update_handshake(SessionUpdatePhase& phase, std::string_view text) {
  const auto type = json_event_type(text);
  // A message without a type is passed over, leaving the phase as it was.
  if (!type) return std::nullopt;
  if (*type == "error") return std::string(text);
  if (phase == SessionUpdatePhase::AwaitCreated && *type == "session.created") {
    phase = SessionUpdatePhase::AwaitUpdated;
  } else if (phase == SessionUpdatePhase::AwaitUpdated && *type == "session.updated") {
    phase = SessionUpdatePhase::Ready;
  }
  return std::nullopt;
}

}  // namespace kelvra::providers
