/*
 * Drives the opening exchange over a live socket, one message at a time. The loop itself answers
 * the first "session.created"; whatever else arrives goes to advance_session_update_handshake,
 * which spots errors and the confirmation.
 */
#include "providers/session_update_exchange.h"

#include "providers/json_socket_tasks.h"
#include "providers/service_error_text.h"
#include "providers/translation_provider.h"

namespace kelvra::providers {

boost::asio::awaitable<Result<std::string, ProviderError>> run_session_update_handshake(net::WebSocketStream& socket,
                                                                                        std::string update,
                                                                                        std::string secret) {
  SessionUpdatePhase phase = SessionUpdatePhase::AwaitCreated;
  for (;;) {
    auto text = co_await read_handshake_text(socket);
    if (!text) co_return fail(text.error());
    if (phase == SessionUpdatePhase::AwaitCreated && json_event_type(*text) == "session.created") {
      if (auto error = co_await send_text_frame(socket, update)) {
        co_return fail(connection_error(ConnectionFailure::Broken, *error));
      }
      // Moved on only after the send succeeded; a repeated "session.created" then no longer meets
      // the condition above, so the update is not sent twice.
      phase = SessionUpdatePhase::AwaitUpdated;
      continue;
    }
    if (auto error = advance_session_update_handshake(phase, *text)) {
      // The event's text may echo the secret, so it is cleaned before it leaves.
      co_return fail(ProviderError::protocol(clean_service_error_text(*error, secret)));
    }
    if (phase == SessionUpdatePhase::Ready) co_return std::move(*text);
  }
}

}  // namespace kelvra::providers
