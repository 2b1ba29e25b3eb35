#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "base/result.h"
#include "net/maybe_tls_stream.h"
#include "net/stream_operations.h"

namespace kelvra::net {

using WebSocketStream = boost::beast::websocket::stream<MaybeTlsStream>;
using HandshakeResponse = boost::beast::websocket::response_type;
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Limits that apply once a connection is open: a quiet link is pinged after
// half the idle time and given up after all of it.
constexpr std::chrono::seconds websocket_idle_timeout{30};
constexpr std::size_t websocket_read_message_max = 16 * 1024 * 1024;
// How long the closing handshake may take once the peer's close frame has
// come: a peer that holds the connection open after it is given up then.
constexpr std::chrono::milliseconds websocket_close_grace{1'500};
// A client message is masked into this buffer and leaves in one write when
// it fits. Nagle stays on, so a message split over several writes would wait
// for the peer's delayed acknowledgement (about 40 ms on Linux) before its
// second write; the largest audio message (200 ms at 24 kHz) is about 13 KB.
constexpr std::size_t websocket_write_buffer_bytes = 64 * 1024;

// The client's opening request, checked before any network activity.
struct WebSocketRequest {
  std::string url;
  std::string scheme;      // as written; only "ws" and "wss" can connect
  std::string host;        // as the URL writes it; IPv6 literals keep their brackets
  std::uint16_t port = 0;  // explicit, else 80 (ws) or 443 (wss)
  std::string host_header;
  std::string target;  // path and query; "/" when the URL has no path
  HeaderList headers;  // the caller's extra headers, in order

  bool tls() const { return scheme == "wss"; }
  // The host without brackets: what is resolved and what TLS checks.
  std::string bare_host() const;
};

// Checks the URL and the extra headers. Errors are Protocol: the URL's
// problem, "invalid HTTP header name" or "failed to parse header value".
Result<WebSocketRequest> make_websocket_request(std::string url, HeaderList headers);

// "localhost" in any letter case, 127.0.0.0/8 or ::1; brackets are ignored.
// An IPv4-mapped IPv6 address is not loopback.
bool is_loopback_host(std::string_view host);

// An open WebSocket and the server's 101 answer. The TCP layer has no expiry;
// the WebSocket's own idle timeout with keep-alive pings watches the link.
struct WebSocketConnection {
  WebSocketStream stream;
  HandshakeResponse response;
};

// Why a connection or its opening handshake failed. `http_status` and `body`
// are present when the server answered the upgrade with another status.
struct HandshakeError {
  std::string description;
  std::optional<unsigned> http_status;
  std::optional<std::string> body;
  boost::system::error_code code;  // what failed; none for a refused scheme
};

// Resolves the host, connects to its addresses in turn, then TLS (wss) and the
// opening handshake. No time limit of its own: the caller cancels.
boost::asio::awaitable<Result<WebSocketConnection, HandshakeError>> connect_websocket_direct(
    WebSocketRequest request);

// TLS (wss) and the opening handshake over an open connection, such as a
// proxy tunnel.
boost::asio::awaitable<Result<WebSocketConnection, HandshakeError>> handshake_websocket(
    TcpStream tcp, WebSocketRequest request);

}  // namespace kelvra::net
