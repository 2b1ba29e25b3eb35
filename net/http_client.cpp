#include "net/http_client.h"

#include <algorithm>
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
#include "net/request_refusal_texts.h"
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
    if (!valid_field_name(name)) return fail(ErrorKind::InvalidInput, std::string(header_name_invalid_text));
    if (!valid_field_value(value)) return fail(ErrorKind::InvalidInput, "invalid HTTP header value");
  }
  return {};
}

Failure<Error> network_failure(std::string_view step, const boost::system::error_code& ec) {
  return fail(ErrorKind::Network, std::string(step) + ": " + ec.message());
}

bool is_interim(unsigned status) { return status >= 100 && status <= 199 && status != 101; }

// Room for the reply head and one read beside the body itself. The read
// buffer holds only bytes not yet parsed, so a reply that stays within the
// body limit never needs more; an endless chunk-size line, chunk extension
// or trailer (which Beast does not limit) fails here.
constexpr std::size_t read_buffer_margin = 64 * 1024;

// What one exchange got so far; kept outside it, so the part that arrived
// before the time limit survives the exchange being cancelled.
struct Progress {
  std::optional<HttpReply> head;
  // The open connection while the exchange holds one. Cancelling a read
  // that keeps receiving does not end it (each read completes at once), so
  // the timer closes the connection when it wins.
  TcpStream* connection = nullptr;
  // The connection is open (after the TLS handshake): from here on the
  // server may see the request.
  bool connected = false;
  // When the timer ends the exchange. With a connect limit it moves to
  // `request_limit` after the first write, earlier or later, and the
  // timer's wait is cut short so that it starts again from there.
  std::chrono::steady_clock::time_point deadline;
  std::optional<std::chrono::milliseconds> request_limit;
  SteadyTimer* timer = nullptr;
};

// Clears Progress::connection when the exchange lets go of its stream.
class ConnectionInProgress {
 public:
  ConnectionInProgress(Progress& progress, TcpStream& connection) : progress_(progress) {
    progress_.connection = &connection;
  }
  ~ConnectionInProgress() { progress_.connection = nullptr; }
  ConnectionInProgress(const ConnectionInProgress&) = delete;
  ConnectionInProgress& operator=(const ConnectionInProgress&) = delete;

 private:
  Progress& progress_;
};

// The request's writing, as the answer's reading sees it.
struct Upload {
  bool done = false;
  boost::system::error_code ec;
};

awaitable<void> write_request(MaybeTlsStream& stream, http::request<http::string_body>& message, Upload& upload) {
  auto [ec, written] = co_await http::async_write(stream, message);
  upload.ec = ec;
  upload.done = true;
}

// The first answer that is not interim (1xx but 101, RFC 9110, 15.2, passed
// over within the same time limit). A final answer that comes while the
// request is still being written cuts the writing short: the server has
// decided. A failed read leaves the write to fail or finish on its own, so
// a server that closed without a word reads as the write's failure.
awaitable<boost::system::error_code> read_final_head(MaybeTlsStream& stream, boost::beast::flat_buffer& buffer,
                                                     std::optional<http::response_parser<http::string_body>>& parser,
                                                     std::size_t body_limit, const Upload& upload) {
  boost::system::error_code ec;
  do {
    parser.emplace();
    parser->body_limit(body_limit);
    std::tie(ec, std::ignore) = co_await http::async_read_header(stream, buffer, *parser);
  } while (!ec && is_interim(parser->get().result_int()));
  if (!upload.done && parser->is_header_done()) {
    // Shut rather than cancelled: a cancel reaches only the step pending
    // now, and a write of many steps (TLS records) would start the next.
    boost::system::error_code ignored;
    stream.tcp().socket().shutdown(TcpSocket::shutdown_send, ignored);
  }
  co_return ec;
}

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
  std::optional<ConnectionInProgress> in_progress;
  if (destination.tls) {
    stream.emplace(std::move(*connection), make_tls_client_context());
    in_progress.emplace(progress, stream->tcp());
    if (auto ec = prepare_tls_client(*stream->tls(), strip_brackets(destination.host))) {
      co_return network_failure("TLS", ec);
    }
    auto [ec] = co_await stream->tls()->async_handshake(boost::asio::ssl::stream_base::client);
    if (ec) co_return network_failure("TLS handshake", ec);
  } else {
    stream.emplace(std::move(*connection));
    in_progress.emplace(progress, stream->tcp());
  }

  progress.connected = true;
  if (progress.request_limit) {
    progress.deadline = std::chrono::steady_clock::now() + *progress.request_limit;
    progress.timer->cancel();
  }

  http::request<http::string_body> message(request.method, destination.target, 11);
  message.set(http::field::host, destination.host_header);
  for (const auto& [name, value] : request.headers) message.insert(name, value);
  if (request.body) message.body() = *request.body;
  message.keep_alive(false);
  message.prepare_payload();
  const std::size_t body_limit = request.body_limit.value_or(http_body_limit);
  const std::size_t buffer_limit = std::max(body_limit, body_limit + read_buffer_margin);  // no wrap-around
  boost::beast::flat_buffer buffer(buffer_limit);
  std::optional<http::response_parser<http::string_body>> parser;
  Upload upload;
  // The answer is read while the request is written: a server may answer
  // before it has read the whole request (a refusal of a large upload, say)
  // and then close, which fails the write though the answer may be waiting,
  // or stop reading and keep the connection, which would hold the write
  // until the time limit.
  const boost::system::error_code head_ec =
      co_await (write_request(*stream, message, upload) && read_final_head(*stream, buffer, parser, body_limit, upload));
  const boost::system::error_code& write_ec = upload.ec;
  // A head that announces a body over the limit fails here already, with
  // the head read.
  if (head_ec && !parser->is_header_done()) {
    co_return write_ec ? network_failure("send", write_ec) : network_failure("reply", head_ec);
  }
  HttpReply& reply = progress.head.emplace();
  reply.status = parser->get().result_int();
  for (const auto& field : parser->get()) {
    reply.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }

  boost::system::error_code body_ec = head_ec;
  if (!body_ec) std::tie(body_ec, std::ignore) = co_await http::async_read(*stream, buffer, *parser);
  if (body_ec) {
    const bool too_large = body_ec == http::error::body_limit || body_ec == http::error::buffer_overflow;
    reply.body_too_large = too_large;
    reply.body_failure = too_large ? "reply body too large" : body_ec.message();
  } else {
    reply.body = std::move(parser->get().body());
  }
  co_return std::move(reply);
}

}  // namespace

std::optional<std::string> HttpReply::header(std::string_view name) const { return find_field(headers, name); }

awaitable<Result<HttpReply>> HttpClient::send(HttpRequest request) const {
  auto reply = co_await send_checked(std::move(request));
  if (!reply) co_return fail(std::move(reply.error().error));
  co_return std::move(reply).value();
}

awaitable<Result<HttpReply, HttpSendFailure>> HttpClient::send_checked(HttpRequest request) const {
  auto destination = destination_of(request);
  if (!destination) co_return fail(HttpSendFailure{std::move(destination.error())});
  if (auto status = check_headers(request.headers); !status) co_return fail(HttpSendFailure{std::move(status.error())});

  const auto time_limit = request.time_limit.value_or(time_limit_);
  Progress progress;
  progress.deadline = std::chrono::steady_clock::now() + request.connect_limit.value_or(time_limit);
  if (request.connect_limit) progress.request_limit = time_limit;
  SteadyTimer timer(co_await boost::asio::this_coro::executor);
  progress.timer = &timer;
  auto expire = [](SteadyTimer& timer, Progress& progress) -> awaitable<void> {
    for (;;) {
      timer.expires_at(progress.deadline);
      auto [ec] = co_await timer.async_wait();
      auto cancelled = (co_await boost::asio::this_coro::cancellation_state).cancelled();
      if (cancelled != boost::asio::cancellation_type::none) co_return;  // the exchange finished first
      // Cut short (ec) or outrun by the first write: wait for the new deadline.
      if (ec || std::chrono::steady_clock::now() < progress.deadline) continue;
      if (progress.connection) progress.connection->close();
      co_return;
    }
  };
  auto outcome = co_await (exchange(request, *destination, environment_, progress) || expire(timer, progress));
  if (outcome.index() == 0) {
    auto& result = std::get<0>(outcome);
    if (!result) co_return fail(HttpSendFailure{std::move(result.error()), false, progress.connected});
    co_return std::move(result).value();
  }
  if (!progress.head) {
    co_return fail(HttpSendFailure{make_error(ErrorKind::Timeout, "no reply within the time limit"), true,
                                   progress.connected});
  }
  HttpReply reply = std::move(*progress.head);
  reply.body.reset();
  reply.body_failure = "time limit reached while reading the reply body";
  co_return reply;
}

}  // namespace kelvra::net
