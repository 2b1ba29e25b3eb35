/*
 * Opens a translation session step by step: check the target, choose a route, connect, send the
 * setup and wait for its answer. Each failure returns at once, so streaming starts only after the
 * service has confirmed the setup. From then on the message functions passed as hooks build what
 * is sent and parse what arrives, while send_audio feeds frames in.
 */
#include "providers/gemini/gemini_provider.h"

#include "providers/gemini/gemini_messages.h"
#include "providers/provider_failure_texts.h"
#include "providers/service_error_text.h"
#include "providers/websocket_connect.h"

namespace kelvra::providers {

using boost::asio::awaitable;

GeminiProvider::GeminiProvider(std::optional<std::string> api_key, std::optional<std::string> endpoint_override,
                               ConnectionSettings settings)
    : KeyedServiceProvider(std::move(api_key), std::move(endpoint_override), std::move(settings)) {}

awaitable<Result<SessionReady, ProviderError>> GeminiProvider::start_session(SessionParams params,
                                                                             Sender<ProviderEvent> events) {
  if (!is_gemini_target_language(params.target_language)) {
    co_return fail(ProviderError::protocol(std::string(gemini_target_unsupported_text) + " " + params.target_language));
  }

  // A relay route comes first; the provider's own key and endpoint override matter only without
  // one.
  std::optional<Route> route = relay_route();
  if (!route) {
    // Needed even with an endpoint override, although the override's URL does not carry the key.
    if (!api_key_) co_return fail(ProviderError::missing_key(ProviderKind::GeminiLiveTranslate));
    const std::string host = settings_.service_host.empty() ? std::string(gemini_default_host) : settings_.service_host;
    // The key travels only in the default endpoint's query.
    route = Route{endpoint_override_.value_or(gemini_endpoint_url(host, *api_key_)), {}, *api_key_};
  }

  auto connection = co_await connect_websocket(route->url, route->headers, *settings_.environment, *settings_.timings);
  if (!connection) co_return fail(connection.error());
  net::WebSocketStream& socket = connection->stream;

  const std::string setup = gemini_setup_message(params.target_language).dump();
  if (auto error = co_await send_text_frame(socket, setup)) {
    co_return fail(connection_error(ConnectionFailure::Broken, *error));
  }
  // Texts that are neither a confirmation nor an error are dropped and the wait goes on; a close
  // or failed read ends it.
  for (;;) {
    auto text = co_await read_handshake_text(socket);
    if (!text) co_return fail(text.error());
    const GeminiSetupReply reply = gemini_setup_reply(*text);
    if (reply == GeminiSetupReply::Complete) break;
    if (reply == GeminiSetupReply::Error) {
      co_return fail(ProviderError::protocol(clean_service_error_text(*text, route->secret)));
    }
  }

  // No closing message: on close the writer ends the session with a close
  // frame, since the service has no end-of-input message.
  JsonSessionHooks hooks{write_gemini_audio_message, std::string(), gemini_provider_events, std::move(route->secret)};
  // `socket` refers into `connection`, so it must not be used after this move.
  co_return start_streaming(std::move(socket), std::move(events), std::move(hooks), ProviderKind::GeminiLiveTranslate);
}

Result<void, ProviderError> GeminiProvider::send_audio(AudioFrame frame) {
  // The rate passed here must agree with the rate=16000 that write_gemini_audio_message puts in
  // each message.
  return send_provider_audio(*input_, std::move(frame), input_sample_rate(ProviderKind::GeminiLiveTranslate));
}

}  // namespace kelvra::providers
