#include "providers/websocket_connect.h"

#include <algorithm>
#include <variant>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>

#include "base/ascii.h"
#include "net/proxy_tunnel.h"
#include "net/system_proxy.h"
#include "net/tls.h"
#include "providers/connection_failure.h"

namespace kelvra::providers {

namespace {

using boost::asio::awaitable;
using ConnectResult = Result<WebSocketConnection, ProviderError>;

bool goes_to_managed_relay(const HeaderList& headers) {
  return std::any_of(headers.begin(), headers.end(),
                     [](const auto& header) { return equals_ignoring_ascii_case(header.first, "X-Kelvra-Mode"); });
}

// A URL the request cannot use is a setting to fix and keeps its words;
// a proxy that failed is reported by kind.
ProviderError provider_error(const Error& error) {
  return error.kind == ErrorKind::Protocol ? ProviderError::protocol(error.user_text)
                                           : connection_error(ConnectionFailure::ProxyFailed, error.user_text);
}

ConnectResult finish(Result<WebSocketConnection, net::HandshakeError> handshake, bool managed_relay) {
  if (handshake) return std::move(handshake).value();
  net::HandshakeError& error = handshake.error();
  if (!error.http_status && error.code) {
    // A cancelled opening's result is never shown, and its cause is no fault.
    if (error.code == boost::asio::error::operation_aborted) return fail(ProviderError::network(error.description));
    return fail(connection_error(connection_failure_of(error.code, ConnectionFailure::Unreachable), error.description));
  }
  return fail(relay_refusal_error(
      HandshakeFailure{std::move(error.description), error.http_status, std::move(error.body)}, managed_relay));
}

// The route chosen, the tunnel through the proxy opened when there is one,
// then TLS and the upgrade. `proxied` tells the time-out's text which route
// it was.
awaitable<ConnectResult> open_route(net::WebSocketRequest request, bool managed_relay,
                                    const Environment& environment, bool& proxied) {
  if (!net::is_loopback_host(request.host)) {
    auto target = net::websocket_proxy_target(request.url);
    if (!target) co_return fail(provider_error(target.error()));
    if (auto proxy = net::system_proxy_for(environment, target->lookup_uri)) {
      if (proxy->scheme != "http") {
        co_return fail(ProviderError::network(
            "WebSocket requires an HTTP CONNECT proxy; configure the VPN HTTP/HTTPS proxy"));
      }
      proxied = true;
      auto tunnel = co_await net::open_connect_tunnel(std::move(*proxy), std::move(*target));
      if (!tunnel) co_return fail(provider_error(tunnel.error()));
      co_return finish(co_await net::handshake_websocket(std::move(tunnel).value(), std::move(request)),
                       managed_relay);
    }
  }
  co_return finish(co_await net::connect_websocket_direct(std::move(request)), managed_relay);
}

}  // namespace

awaitable<ConnectResult> connect_websocket(std::string url, HeaderList headers, const Environment& environment,
                                           const Timings& timings) {
  using namespace boost::asio::experimental::awaitable_operators;
  net::ensure_tls_crypto_provider();
  const bool managed_relay = goes_to_managed_relay(headers);
  auto request = net::make_websocket_request(std::move(url), std::move(headers));
  if (!request) co_return fail(provider_error(request.error()));

  // One bound for the whole opening: a peer trickling its answer, or a proxy
  // silent after its 200, keeps every single step alive. The losing side is
  // cancelled, which closes what it opened.
  bool proxied = false;
  net::SteadyTimer timer(co_await boost::asio::this_coro::executor, timings.websocket_open);
  auto outcome =
      co_await (open_route(std::move(*request), managed_relay, environment, proxied) || timer.async_wait());
  if (outcome.index() == 1) {
    co_return fail(proxied ? connection_error(ConnectionFailure::ProxyTimedOut, "WebSocket proxy connection timed out")
                           : connection_error(ConnectionFailure::TimedOut, "WebSocket connection timed out"));
  }
  co_return std::move(std::get<0>(outcome));
}

}  // namespace kelvra::providers
