/*
 * Starts an OpenAI translation session: it checks the target language, chooses a route, opens the
 * socket, runs the session update and passes the socket to start_streaming(). A failing step
 * returns its error before the next begins, so a bad setting is reported without connecting. A
 * relayed session skips the endpoint, model and key checks, which concern only direct connections.
 */
#include "providers/openai/openai_provider.h"

#include "providers/openai/openai_messages.h"
#include "providers/provider_failure_texts.h"
#include "providers/session_update_exchange.h"
#include "providers/websocket_connect.h"

namespace kelvra::providers {

using boost::asio::awaitable;

OpenAiProvider::OpenAiProvider(std::optional<std::string> api_key, std::optional<std::string> endpoint_override,
                               ConnectionSettings settings)
    : KeyedServiceProvider(std::move(api_key), std::move(endpoint_override), std::move(settings)) {}

awaitable<Result<SessionReady, ProviderError>> OpenAiProvider::start_session(SessionParams params,
                                                                             Sender<ProviderEvent> events) {
  if (!is_openai_target_language(params.target_language)) {
    co_return fail(ProviderError::protocol(std::string(openai_target_unsupported_text) + " " + params.target_language));
  }

  std::optional<Route> route = relay_route();
  if (!route) {
    const std::string host = settings_.service_host.empty() ? std::string(openai_default_host) : settings_.service_host;
    // An override replaces the complete URL, so service_host then has no effect.
    std::string url = endpoint_override_.value_or(openai_default_endpoint(host));
    if (names_other_openai_model(url)) co_return fail(ProviderError::protocol(std::string(openai_other_model_text)));
    // Must precede the route below, which dereferences the key.
    if (!api_key_) co_return fail(ProviderError::missing_key(ProviderKind::OpenAiTranslate));
    if (endpoint_override_) {
      if (auto checked = check_endpoint_override(url); !checked) co_return fail(checked.error());
    }
    route = Route{std::move(url), {{"Authorization", "Bearer " + *api_key_}}, *api_key_};
  }

  auto connection = co_await connect_websocket(route->url, route->headers, *settings_.environment, *settings_.timings);
  if (!connection) co_return fail(connection.error());
  // Refers into `connection`, which has to stay alive until the stream is moved out at the end.
  net::WebSocketStream& socket = connection->stream;

  std::string update = openai_update_message(params.target_language).dump();
  // The handshake uses the secret too, so it is moved into the hooks only afterwards.
  auto updated = co_await run_session_update_handshake(socket, std::move(update), route->secret);
  if (!updated) co_return fail(updated.error());

  // Filled by position: audio builder, closing message, parser, secret. Reordering
  // JsonSessionHooks would mix up the two strings without a compile error if only they traded
  // places.
  JsonSessionHooks hooks{write_openai_append_message, openai_close_message().dump(), openai_provider_events,
                         std::move(route->secret)};
  co_return start_streaming(std::move(socket), std::move(events), std::move(hooks), ProviderKind::OpenAiTranslate);
}

Result<void, ProviderError> OpenAiProvider::send_audio(AudioFrame frame) {
  return send_provider_audio(*input_, std::move(frame), input_sample_rate(ProviderKind::OpenAiTranslate));
}

}  // namespace kelvra::providers
