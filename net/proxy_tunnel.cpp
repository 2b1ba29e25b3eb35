#include "net/proxy_tunnel.h"

#include <charconv>
#include <optional>

#include <boost/asio/buffer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/write.hpp>
#include <boost/url/parse.hpp>
#include <fmt/format.h>

#include "net/host_text.h"
#include "net/name_lookup.h"
#include "net/request_refusal_texts.h"

namespace kelvra::net {

namespace {

using boost::asio::awaitable;

Failure<Error> network_failure(std::string text) { return fail(ErrorKind::Network, std::move(text)); }

bool printable_header_value(std::string_view value) {
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 || byte > 0x7E) && byte != '\t') return false;
  }
  return true;
}

// The status of a proxy's answer when it opens a tunnel; otherwise the status
// to report (0 when the line has none that parses).
struct StatusLine {
  bool opens_tunnel = false;
  unsigned status = 0;
};

std::optional<std::uint16_t> parse_status(std::string_view token) {
  if (token.starts_with('+')) token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::uint16_t status = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), status);
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return status;
}

StatusLine check_status_line(std::string_view head) {
  // A CR before the LF stays part of the line, so "200\r" does not parse.
  const std::string_view line = head.substr(0, head.find('\n'));
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return {};
  const std::string_view version = line.substr(0, space);
  std::string_view token = line.substr(space + 1);
  token = token.substr(0, token.find(' '));
  const auto status = parse_status(token);
  if (!status) return {};
  const bool known_version = version == "HTTP/1.0" || version == "HTTP/1.1";
  return {known_version && *status >= 200 && *status <= 299, *status};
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
  if (view.has_port() && !view.port().empty()) {
    auto explicit_port = parse_port(view.port());
    if (!explicit_port) return fail(ErrorKind::Protocol, std::string(websocket_host_invalid_text));
    port = *explicit_port;
  }
  ProxyTarget target;
  target.lookup_uri = std::string(tls ? "https://" : "http://") + std::string(view.encoded_authority()) + "/";
  if (!boost::urls::parse_uri(target.lookup_uri)) return fail(ErrorKind::Protocol, std::string(websocket_host_invalid_text));
  target.authority = authority_host(view.encoded_host()) + ":" + std::to_string(port);
  return target;
}

awaitable<Result<TcpStream>> open_connect_tunnel(ProxyUri proxy, ProxyTarget target) {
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
  auto [write_ec, written] = co_await boost::asio::async_write(stream, boost::asio::buffer(request));
  if (write_ec) co_return network_failure("HTTP proxy CONNECT failed: " + write_ec.message());
  if (written == 0) co_return network_failure("HTTP proxy CONNECT failed: failed to write the request");

  // One byte at a time: whatever follows the blank line belongs to TLS.
  std::string head;
  head.reserve(256);
  while (!head.ends_with("\r\n\r\n")) {
    if (head.size() >= max_proxy_response_head) co_return network_failure("HTTP proxy response headers too large");
    char byte = 0;
    auto [read_ec, n] = co_await stream.async_read_some(boost::asio::buffer(&byte, 1));
    if (read_ec) co_return network_failure("HTTP proxy CONNECT response failed: " + read_ec.message());
    if (n == 1) head.push_back(byte);
  }
  const StatusLine status = check_status_line(head);
  if (!status.opens_tunnel) co_return network_failure(fmt::format("HTTP proxy refused CONNECT (status {})", status.status));
  co_return std::move(stream);
}

}  // namespace kelvra::net
