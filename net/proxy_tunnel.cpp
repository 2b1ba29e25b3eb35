/*
 * Opens a TCP stream to a WebSocket server through an HTTP proxy. websocket_proxy_target splits
 * the address into a URI for choosing the proxy and a host:port for the proxy to dial.
 * open_connect_tunnel then resolves the proxy's name, connects, sends CONNECT and reads the answer
 * up to its blank line. The first step that fails ends the coroutine with an error, which destroys
 * the local stream and so closes the connection.
 */
#include "net/proxy_tunnel.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/write.hpp>
#include <boost/url/parse.hpp>
#include <fmt/format.h>

#include "net/connect_reply.h"
#include "net/host_text.h"
#include "net/name_lookup.h"
#include "net/request_refusal_texts.h"

namespace kelvra::net {

namespace {

using boost::asio::awaitable;

Failure<Error> network_failure(std::string text) { return fail(ErrorKind::Network, std::move(text)); }

// Passes tab and 0x20 to 0x7E. A CR or LF would end the header line early and turn the rest of the
// value into further header lines.
bool printable_header_value(std::string_view value) {
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 || byte > 0x7E) && byte != '\t') return false;
  }
  return true;
}

}  // namespace

Result<ProxyTarget> websocket_proxy_target(std::string_view uri) {
  auto parsed = boost::urls::parse_uri(uri);
  if (!parsed) return fail(ErrorKind::Protocol, std::string(websocket_scheme_unsupported_text));
  const boost::urls::url_view& view = *parsed;
  const bool tls = view.scheme() == "wss";
  if (!tls && view.scheme() != "ws") return fail(ErrorKind::Protocol, std::string(websocket_scheme_unsupported_text));
  if (!view.has_authority()) return fail(ErrorKind::Protocol, std::string(websocket_host_missing_text));

  std::uint16_t port = tls ? 443 : 80;
  // A bare colon after the host is valid URI syntax; its empty port keeps the default.
  if (view.has_port() && !view.port().empty()) {
    auto explicit_port = parse_port(view.port());
    if (!explicit_port) return fail(ErrorKind::Protocol, std::string(websocket_host_invalid_text));
    port = *explicit_port;
  }
  ProxyTarget target;
  target.lookup_uri = std::string(tls ? "https://" : "http://") + std::string(view.encoded_authority()) + "/";
  // system_proxy_for answers "no proxy" for a URI it cannot parse, so a bad authority is reported
  // here instead of passing for a direct connection.
  if (!boost::urls::parse_uri(target.lookup_uri)) return fail(ErrorKind::Protocol, std::string(websocket_host_invalid_text));
  target.authority = authority_host(view.encoded_host()) + ":" + std::to_string(port);
  return target;
}

awaitable<Result<TcpStream>> open_connect_tunnel(ProxyUri proxy, ProxyTarget target) {
  // The resolver takes a bare IPv6 address, without the brackets of its URI form.
  const std::string host(strip_brackets(proxy.host));
  if (host.empty()) co_return network_failure("HTTP proxy has no host");
  const std::uint16_t port = proxy.port.value_or(default_proxy_port);

  auto executor = co_await boost::asio::this_coro::executor;
  auto [resolve_ec, endpoints] = co_await resolve_host(host, std::to_string(port));
  if (resolve_ec) co_return network_failure("HTTP proxy connection failed: " + resolve_ec.message());
  if (endpoints.empty()) co_return network_failure("HTTP proxy connection failed: could not resolve to any address");
  TcpStream stream(executor);
  auto [connect_ec, endpoint] = co_await stream.async_connect(endpoints);
  if (connect_ec) co_return network_failure("HTTP proxy connection failed: " + connect_ec.message());

  std::string request = fmt::format("CONNECT {0} HTTP/1.1\r\nHost: {0}\r\n", target.authority);
  if (proxy.authorization) {
    if (!printable_header_value(*proxy.authorization)) co_return network_failure("invalid HTTP proxy authorization");
    request += "Proxy-Authorization: " + *proxy.authorization + "\r\n";
  }
  request += "\r\n";
  // async_write goes on until the whole request is out or an error occurs; `request` lives in the
  // coroutine's frame, so the buffer stays valid across the wait.
  auto [write_ec, written] = co_await boost::asio::async_write(stream, boost::asio::buffer(request));
  if (write_ec) co_return network_failure("HTTP proxy CONNECT failed: " + write_ec.message());
  if (written == 0) co_return network_failure("HTTP proxy CONNECT failed: failed to write the request");

  // One byte at a time: whatever follows the blank line belongs to TLS.
  std::string head;
  head.reserve(256);
  // The head is judged again before each read, so reading stops at the byte that completes it, and
  // an oversized head is refused before more is taken in.
  for (ConnectReplyRead read = connect_reply_read(head); read != ConnectReplyRead::Whole;
       read = connect_reply_read(head)) {
    if (read == ConnectReplyRead::TooLarge) co_return network_failure("HTTP proxy response headers too large");
    char byte = 0;
    auto [read_ec, n] = co_await stream.async_read_some(boost::asio::buffer(&byte, 1));
    if (read_ec) co_return network_failure("HTTP proxy CONNECT response failed: " + read_ec.message());
    if (n == 1) head.push_back(byte);
  }
  const ConnectReply reply = parse_connect_reply(head);
  if (!reply.opens_tunnel) co_return network_failure(fmt::format("HTTP proxy refused CONNECT (status {})", reply.status));
  co_return std::move(stream);
}

}  // namespace kelvra::net
