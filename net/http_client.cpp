#include "net/http_client.h"

#include <tuple>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/url/parse.hpp>

#include "base/ascii.h"
#include "net/header_fields.h"
#include "net/host_text.h"
#include "net/maybe_tls_stream.h"
#include "net/name_lookup.h"
#include "net/proxy_tunnel.h"
#include "net/system_proxy.h"
#include "net/tls.h"
#include "net/websocket_client.h"

namespace kelvra::net {
namespace {

namespace http = boost::beast::http;
using boost::asio::awaitable;
using namespace boost::asio::experimental::awaitable_operators;

struct Destination {
  bool tls = false;
  std::string host;         // as written; IPv6 literals keep their brackets
  std::uint16_t port = 0;
  std::string host_header;  // host, and ":port" when the URL wrote one
  std::string target;       // path and query
  std::string lookup_uri;   // scheme://authority/ for the proxy settings
};

Result<Destination> destination_of(const HttpRequest& request) {
  auto parsed = boost::urls::parse_absolute_uri(request.url);
  if (!parsed) return fail(ErrorKind::InvalidInput, "invalid request URL");
  const boost::urls::url_view& url = *parsed;
  Destination destination;
  if (url.scheme() == "https") {
    destination.tls = true;
  } else if (url.scheme() != "http") {
    return fail(ErrorKind::InvalidInput, "request URL is not http or https");
  }
  if (!url.has_authority() || url.encoded_host().empty() || url.has_userinfo()) {
    return fail(ErrorKind::InvalidInput, "invalid request host");
  }
  destination.host = std::string(url.encoded_host());
  destination.port = destination.tls ? 443 : 80;
  destination.host_header = destination.host;
  if (url.has_port() && !url.port().empty()) {
    auto port = parse_port(url.port());
    if (!port || *port == 0) return fail(ErrorKind::InvalidInput, "invalid request port");
    destination.port = *port;
    destination.host_header += ":" + std::string(url.port());
  }
  destination.target = std::string(url.encoded_path());
  if (destination.target.empty()) destination.target = "/";
  if (url.has_query()) destination.target += "?" + std::string(url.encoded_query());
  destination.lookup_uri = std::string(url.scheme()) + "://" + destination.host_header + "/";
  return destination;
}

Status check_headers(const HttpHeaders& headers) {
  for (const auto& [name, value] : headers) {
    if (!valid_field_name(name)) return fail(ErrorKind::InvalidInput, "invalid HTTP header name");
    if (!valid_field_value(value)) return fail(ErrorKind::InvalidInput, "invalid HTTP header value");
  }
  return {};
}

Failure<Error> network_failure(std::string_view step, const boost::system::error_code& ec) {
  return fail(ErrorKind::Network, std::string(step) + ": " + ec.message());
}

// What one exchange got so far; kept outside it, so the part that arrived
// before the time limit survives the exchange being cancelled.
struct Progress {
  std::optional<HttpReply> head;
};

awaitable<Result<TcpStream>> open_connection(const Destination& destination, const Environment& environment) {
  auto executor = co_await boost::asio::this_coro::executor;
  if (!is_loopback_host(destination.host)) {
    if (auto proxy = system_proxy_for(environment, destination.lookup_uri)) {
      if (proxy->scheme != "http") co_return fail(ErrorKind::Network, "unsupported proxy scheme " + proxy->scheme);
      ProxyTarget target{destination.lookup_uri, authority_host(strip_brackets(destination.host)) + ":" +
                                                     std::to_string(destination.port)};
      co_return co_await open_connect_tunnel(std::move(*proxy), std::move(target));
    }
  }
  auto [resolve_ec, endpoints] =
      co_await resolve_host(std::string(strip_brackets(destination.host)), std::to_string(destination.port));
  if (resolve_ec) co_return network_failure("resolve", resolve_ec);
  TcpStream tcp(executor);
  auto [connect_ec, endpoint] = co_await tcp.async_connect(endpoints);
  if (connect_ec) co_return network_failure("connect", connect_ec);
  co_return std::move(tcp);
}

awaitable<Result<HttpReply>> exchange(const HttpRequest& request, const Destination& destination,
                                      const Environment& environment, Progress& progress) {
  auto connection = co_await open_connection(destination, environment);
  if (!connection) co_return fail(std::move(connection.error()));

  std::optional<MaybeTlsStream> stream;
  if (destination.tls) {
    stream.emplace(std::move(*connection), make_tls_client_context());
    if (auto ec = prepare_tls_client(*stream->tls(), strip_brackets(destination.host))) {
      co_return network_failure("TLS", ec);
    }
    auto [ec] = co_await stream->tls()->async_handshake(boost::asio::ssl::stream_base::client);
    if (ec) co_return network_failure("TLS handshake", ec);
  } else {
    stream.emplace(std::move(*connection));
  }

  http::request<http::string_body> message(request.method, destination.target, 11);
  message.set(http::field::host, destination.host_header);
  for (const auto& [name, value] : request.headers) message.insert(name, value);
  if (request.body) message.body() = *request.body;
  message.keep_alive(false);
  message.prepare_payload();
  auto [write_ec, written] = co_await http::async_write(*stream, message);
  if (write_ec) co_return network_failure("send", write_ec);

  boost::beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(request.body_limit.value_or(http_body_limit));
  auto [head_ec, head_bytes] = co_await http::async_read_header(*stream, buffer, parser);
  // A head that announces a body over the limit fails here already, with
  // the head read.
  if (head_ec && !parser.is_header_done()) co_return network_failure("reply", head_ec);
  HttpReply& reply = progress.head.emplace();
  reply.status = parser.get().result_int();
  for (const auto& field : parser.get()) {
    reply.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }

  boost::system::error_code body_ec = head_ec;
  if (!body_ec) std::tie(body_ec, std::ignore) = co_await http::async_read(*stream, buffer, parser);
  if (body_ec) {
    reply.body_failure = body_ec == http::error::body_limit ? "reply body too large" : body_ec.message();
  } else {
    reply.body = std::move(parser.get().body());
  }
  co_return std::move(reply);
}

}  // namespace

std::optional<std::string> HttpReply::header(std::string_view name) const { return find_field(headers, name); }

awaitable<Result<HttpReply>> HttpClient::send(HttpRequest request) const {
  auto destination = destination_of(request);
  if (!destination) co_return fail(std::move(destination.error()));
  if (auto status = check_headers(request.headers); !status) co_return fail(std::move(status.error()));

  auto executor = co_await boost::asio::this_coro::executor;
  SteadyTimer limit(executor, request.time_limit.value_or(time_limit_));
  Progress progress;
  auto outcome = co_await (exchange(request, *destination, environment_, progress) || limit.async_wait());
  if (outcome.index() == 0) co_return std::move(std::get<0>(outcome));
  if (!progress.head) co_return fail(ErrorKind::Timeout, "no reply within the time limit");
  HttpReply reply = std::move(*progress.head);
  reply.body.reset();
  reply.body_failure = "time limit reached while reading the reply body";
  co_return reply;
}

}  // namespace kelvra::net
