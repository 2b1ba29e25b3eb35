/*
 * Holds what the keyed services share around their own start_session(): connect() races that start
 * against a deadline, and start_streaming() hands the opened socket to the writer and reader. The
 * two sides meet in input_: the tasks get its `closed` flag, the new writer is installed into it,
 * and close() acts on it without touching the socket.
 */
#include "providers/keyed_service_provider.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

#include "net/asio_types.h"
#include "net/websocket_client.h"
#include "providers/connection_failure.h"
#include "providers/provider_failure_texts.h"

namespace kelvra::providers {

KeyedServiceProvider::KeyedServiceProvider(std::optional<std::string> api_key,
                                           std::optional<std::string> endpoint_override,
                                           ConnectionSettings settings)
    : api_key_(std::move(api_key)), endpoint_override_(std::move(endpoint_override)), settings_(std::move(settings)) {}

boost::asio::awaitable<Result<SessionReady, ProviderError>> KeyedServiceProvider::connect(SessionParams params,
                                                                                         Sender<ProviderEvent> events) {
  using namespace boost::asio::experimental::awaitable_operators;
  net::SteadyTimer deadline(co_await boost::asio::this_coro::executor, settings_.timings->session_start);
  // The first side to finish wins and the other is cancelled: index 0 is the start's result, index
  // 1 the timer. A failed start returns its error as a value, so it too ends the race at once
  // instead of waiting out the deadline.
  auto outcome = co_await (start_session(std::move(params), std::move(events)) || deadline.async_wait());
  if (outcome.index() == 1) co_return fail(connection_error(ConnectionFailure::TimedOut, "session start timed out"));
  co_return std::move(std::get<0>(outcome));
}

std::optional<KeyedServiceProvider::Route> KeyedServiceProvider::relay_route() const {
  if (!relay_) return std::nullopt;
  return Route{relay_->url, relay_request_headers(*relay_), relay_->access_token};
}

SessionReady KeyedServiceProvider::start_streaming(net::WebSocketStream socket, Sender<ProviderEvent> events,
                                                   JsonSessionHooks hooks, ProviderKind kind) {
  // The connection is kept after the closing message as long as a caller
  // waits for the final usage.
  SessionAudio writer = start_socket_tasks(std::move(socket), std::move(events), input_->closed, std::move(hooks),
                                                 settings_.idle_timer, settings_.timings->final_usage_wait);
  install_audio_writer(*input_, std::move(writer));
  return session_ready_for(kind);
}

void KeyedServiceProvider::close() { close_provider_audio(*input_); }

Result<void, ProviderError> check_endpoint_override(std::string_view url) {
  auto request = net::make_websocket_request(std::string(url), {});
  // `request` is tested first because a URL that did not parse has no scheme or host to read; it
  // passes here.
  if (request && request->scheme != "wss" && !net::is_loopback_host(request->host)) {
    return fail(ProviderError::protocol(std::string(endpoint_override_insecure_text)));
  }
  return {};
}

}  // namespace kelvra::providers
