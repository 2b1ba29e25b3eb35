/*
 * Turns a URL and extra headers into a checked request, then into an open WebSocket.
 * make_websocket_request does the checking without network access; connect_websocket_direct
 * resolves and connects, then hands the TCP stream to handshake_websocket, which adds TLS for wss
 * and ends in open. A caller that already has a connected stream can start at handshake_websocket.
 * Failures on the connection path come back as a HandshakeError.
 */
#include "net/websocket_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/url/parse.hpp>

#include "base/ascii.h"
#include "net/header_fields.h"
#include "net/host_text.h"
#include "net/name_lookup.h"
#include "net/request_refusal_texts.h"

namespace kelvra::net {

namespace {

namespace websocket = boost::beast::websocket;
using boost::asio::awaitable;
using ConnectResult = Result<WebSocketConnection, HandshakeError>;

Failure<HandshakeError> handshake_failure(const boost::system::error_code& ec) {
  return fail(HandshakeError{ec.message(), std::nullopt, std::nullopt, ec});
}

// The opening handshake on a connected stream, then the limits of an open link.
awaitable<ConnectResult> open(MaybeTlsStream transport, const WebSocketRequest& request) {
  WebSocketStream stream(std::move(transport));
  // The decorator holds its own copy of the headers. set replaces a field of the same name, so
  // when a name is repeated the last value is sent.
  stream.set_option(websocket::stream_base::decorator([headers = request.headers](websocket::request_type& req) {
    for (const auto& [name, value] : headers) req.set(name, value);
  }));
  HandshakeResponse response;
  auto [ec] = co_await stream.async_handshake(response, request.host_header, request.target);
  // The server answered, but not with 101, so its status and body go to the caller; other errors
  // have no answer to pass on.
  if (ec == websocket::error::upgrade_declined) {
    co_return fail(HandshakeError{ec.message(), response.result_int(), std::move(response.body()), ec});
  }
  if (ec) co_return handshake_failure(ec);

  // The WebSocket timeouts set below take over; a TCP expiry left running could cut a healthy
  // link.
  stream.next_layer().tcp().expires_never();
  auto timeouts = websocket::stream_base::timeout::suggested(boost::beast::role_type::client);
  timeouts.idle_timeout = websocket_idle_timeout;
  timeouts.keep_alive_pings = true;
  stream.set_option(timeouts);
  stream.read_message_max(websocket_read_message_max);
  stream.write_buffer_bytes(websocket_write_buffer_bytes);
  co_return WebSocketConnection{std::move(stream), std::move(response)};
}

}  // namespace

std::string WebSocketRequest::bare_host() const { return std::string(strip_brackets(host)); }

Result<WebSocketRequest> make_websocket_request(std::string url, HeaderList headers) {
  auto parsed = boost::urls::parse_uri(url);
  if (!parsed) return fail(ErrorKind::Protocol, std::string(websocket_url_invalid_text) + ": " + parsed.error().message());
  const boost::urls::url_view& view = *parsed;
  if (!view.has_authority() || view.encoded_host().empty()) {
    return fail(ErrorKind::Protocol, std::string(websocket_url_without_host_text));
  }
  WebSocketRequest request;
  request.scheme = std::string(view.scheme());
  request.host = std::string(view.encoded_host());
  // tls() reads the scheme, so the scheme must be set before this line.
  request.port = request.tls() ? 443 : 80;
  request.host_header = request.host;
  if (view.has_port() && !view.port().empty()) {
    auto port = parse_port(view.port());
    if (!port) return fail(ErrorKind::Protocol, std::string(websocket_port_invalid_text));
    request.port = *port;
    request.host_header += ":" + std::string(view.port());
  }
  request.target = std::string(view.encoded_path());
  if (request.target.empty()) request.target = "/";
  if (view.has_query()) request.target += "?" + std::string(view.encoded_query());

  for (const auto& [name, value] : headers) {
    if (!valid_field_name(name)) return fail(ErrorKind::Protocol, std::string(header_name_invalid_text));
    if (!valid_field_value(value)) return fail(ErrorKind::Protocol, std::string(websocket_header_value_invalid_text));
  }
  request.headers = std::move(headers);
  // The parsed view points into the characters of url, so url may be moved only after the last use
  // of view.
  request.url = std::move(url);
  return request;
}

bool is_loopback_host(std::string_view host) {
  const std::string_view bare = strip_brackets(host);
  if (equals_ignoring_ascii_case(bare, "localhost")) return true;
  // With an error code, a name such as "provider.test" or an empty host yields false instead of an
  // exception.
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(std::string(bare), ec);
  // address_v6::is_loopback is ::1 alone, so ::ffff:127.0.0.1 stays remote.
  return !ec && address.is_loopback();
}

awaitable<ConnectResult> connect_websocket_direct(WebSocketRequest request) {
  // tls() is true for "wss" alone, so without this check another scheme would go on as an
  // unencrypted connection.
  if (request.scheme != "ws" && request.scheme != "wss") {
    co_return fail(HandshakeError{"unsupported URL scheme \"" + request.scheme + "\"", std::nullopt, std::nullopt, {}});
  }
  auto executor = co_await boost::asio::this_coro::executor;
  auto [resolve_ec, endpoints] = co_await resolve_host(request.bare_host(), std::to_string(request.port));
  if (resolve_ec) co_return handshake_failure(resolve_ec);
  TcpStream tcp(executor);
  auto [connect_ec, endpoint] = co_await tcp.async_connect(endpoints);
  if (connect_ec) co_return handshake_failure(connect_ec);
  co_return co_await handshake_websocket(std::move(tcp), std::move(request));
}

awaitable<ConnectResult> handshake_websocket(TcpStream tcp, WebSocketRequest request) {
  // Coroutine arguments are named objects, never temporaries: GCC 12 can
  // destroy a temporary argument of a co_await expression twice.
  if (!request.tls()) {
    MaybeTlsStream transport(std::move(tcp));
    co_return co_await open(std::move(transport), request);
  }

  MaybeTlsStream transport(std::move(tcp), make_tls_client_context());
  // Must precede the handshake: SNI travels in the first client message, and the certificate is
  // checked against this host while the handshake runs.
  if (auto ec = prepare_tls_client(*transport.tls(), request.bare_host())) co_return handshake_failure(ec);
  auto [ec] = co_await transport.tls()->async_handshake(boost::asio::ssl::stream_base::client);
  if (ec) co_return handshake_failure(ec);
  // open takes the request by reference; it stays valid because this coroutine's frame holds it
  // until open has finished.
  co_return co_await open(std::move(transport), request);
}

}  // namespace kelvra::net
