#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "base/result.h"
#include "net/asio_types.h"
#include "net/system_proxy.h"

namespace kelvra::net {

// Where a WebSocket URL is reached through a proxy.
struct ProxyTarget {
  // http://authority/ for ws, https://authority/ for wss, with the URL's
  // authority as written: the address the proxy settings are asked about.
  std::string lookup_uri;
  // host:port for the CONNECT line; the default port filled in, IPv6 hosts
  // in brackets.
  std::string authority;
};

// Errors are Protocol: "unsupported WebSocket scheme", "missing WebSocket
// host" or "invalid WebSocket host".
Result<ProxyTarget> websocket_proxy_target(std::string_view uri);

constexpr std::uint16_t default_proxy_port = 80;

// Connects to `proxy` (only its host, port and authorization are used) and
// asks it with CONNECT for a tunnel to `target`. On success the stream is
// positioned right after the proxy's response head: nothing after the blank
// line has been read, so TLS can start on the next byte. Errors are Network
// with the proxy's failure texts; they never name the proxy's credentials.
// No time limit of its own; cancelling it closes the connection.
boost::asio::awaitable<Result<TcpStream>> open_connect_tunnel(ProxyUri proxy, ProxyTarget target);

}  // namespace kelvra::net
