/*
 * Serves scripted HTTP/1.1 replies over plain or TLS connections and records what arrives. Each
 * accepted socket runs serve(), which reads requests in a loop, records each one, picks its route
 * and then replies, drops the connection or stalls. Tests set routes and query the records from
 * other threads, so that shared state is reached through the listener's record(), read() and
 * wait(). The functions at the end build JSON bodies for such replies.
 */
#include "testing/http_test_server.h"

#include <boost/asio/this_coro.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <nlohmann/json.hpp>

#include "net/header_fields.h"
#include "net/maybe_tls_stream.h"
#include "net/stream_operations.h"
#include "testing/test_certificates.h"

namespace kelvra::testing {
namespace {

namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using boost::asio::awaitable;

// Waits on a timer set to the latest time the clock can hold, so in practice it ends only when the
// server is torn down.
awaitable<void> stall_forever() {
  net::SteadyTimer timer(co_await boost::asio::this_coro::executor, std::chrono::steady_clock::time_point::max());
  co_await timer.async_wait();
}

// Writes the head with its own Content-Length and then the body as given.
awaitable<bool> write_reply(net::MaybeTlsStream& stream, const HttpTestReply& reply, bool keep_alive) {
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  // A declared length replaces the true size without changing the body: 5 bytes declared as 10
  // leave the client waiting for 5 that never come.
  head += "Content-Length: " + std::to_string(reply.declared_length.value_or(reply.body.size())) + "\r\n";
  if (!keep_alive) head += "Connection: close\r\n";
  head += "\r\n" + reply.body;
  // Head and body go out as one buffer; `head` lives in the coroutine frame, so it stays valid
  // until the write completes.
  auto [ec, n] = co_await boost::asio::async_write(stream, boost::asio::buffer(head),
                                                   boost::asio::as_tuple(boost::asio::use_awaitable));
  co_return !ec;
}

}  // namespace

std::optional<std::string> RecordedHttpRequest::header(std::string_view name) const {
  return net::find_field(headers, name);
}

// Without a '?' find() gives npos and substr() keeps the whole target; "/a?b=1" gives "/a".
std::string RecordedHttpRequest::path() const { return target.substr(0, target.find('?')); }

// A null TLS context is what makes serve() speak plain HTTP. listener_ is the last member
// declared, so the routes and records its handler uses are built before it and destroyed after it.
HttpTestServer::HttpTestServer(Options options)
    : options_(options),
      tls_context_(options.tls ? server_tls_context(options.certificate) : nullptr),
      listener_([this](net::TcpSocket socket) { return serve(std::move(socket)); }) {}

void HttpTestServer::route(std::string method, std::string path, HttpRoute route) {
  listener_.record([&] { routes_[{std::move(method), std::move(path)}] = std::move(route); });
}

HttpRoute respond(HttpTestReply reply, std::size_t drop_first) {
  // The reply is captured by value and copied out for each request, so one route can answer many
  // times.
  return HttpRoute{[reply](const RecordedHttpRequest&) { return reply; }, drop_first};
}

void HttpTestServer::reply(std::string method, std::string path, HttpTestReply reply) {
  route(std::move(method), std::move(path), respond(std::move(reply)));
}

std::string HttpTestServer::url(std::string_view host, std::string_view path) const {
  return std::string(options_.tls ? "https://" : "http://") + std::string(host) + ":" + std::to_string(port()) +
         std::string(path);
}

std::size_t HttpTestServer::connections() const { return listener_.connections(); }

std::vector<RecordedHttpRequest> HttpTestServer::requests() const {
  // Returns a copy made while the listener guards the list, so the caller can walk it while
  // requests keep arriving.
  return listener_.read([&] { return requests_; });
}

std::vector<RecordedHttpRequest> HttpTestServer::requests_for(std::string_view path) const {
  std::vector<RecordedHttpRequest> matching;
  // requests() returns a private copy, so moving its elements out leaves the server's record
  // intact.
  for (RecordedHttpRequest& request : requests()) {
    if (request.path() == path) matching.push_back(std::move(request));
  }
  return matching;
}

std::size_t HttpTestServer::upgrades() const {
  return listener_.read([&] { return upgrades_; });
}

bool HttpTestServer::wait_for_requests(std::size_t count, std::chrono::milliseconds deadline) const {
  // Counts requests for all paths together, including upgrades and requests that are dropped or
  // find no route.
  return listener_.wait(deadline, [&] { return requests_.size() >= count; });
}

awaitable<void> HttpTestServer::serve(net::TcpSocket socket) {
  net::TcpStream tcp(std::move(socket));
  std::optional<net::MaybeTlsStream> stream;
  if (tls_context_) {
    stream.emplace(std::move(tcp), tls_context_);
    auto [ec] = co_await stream->tls()->async_handshake(ssl::stream_base::server);
    if (ec) co_return;
  } else {
    stream.emplace(std::move(tcp));
  }
  // The number is taken after the handshake, so a TLS connection that fails it uses none up.
  // Incrementing before returning makes the first number 1.
  const std::size_t connection = listener_.read([&] { return ++connection_count_; });

  // Declared outside the loop because a read may take in bytes of the next request, which the next
  // pass must find here.
  boost::beast::flat_buffer buffer;
  for (;;) {
    // A parser handles a single message, so each pass needs a new one.
    http::request_parser<http::string_body> parser;
    // Allows bodies up to 16777216 bytes; a larger one fails the read and ends the connection
    // without being recorded.
    parser.body_limit(16 * 1024 * 1024);
    auto [ec, n] = co_await http::async_read(*stream, buffer, parser);
    // A client that closes between requests also ends up here, which is the normal end of a
    // kept-alive connection.
    if (ec) co_return;
    http::request<http::string_body> message = parser.release();

    RecordedHttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto& field : message) request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    // Only the body is moved out; the method and fields must stay in `message` for the upgrade and
    // keep-alive checks below.
    request.body = std::move(message.body());
    request.received_at = std::chrono::steady_clock::now();
    request.connection = connection;

    // Upgrades are handled before the route lookup, so a route on the same path has no effect on
    // them.
    if (websocket::is_upgrade(message)) {
      listener_.record([&] {
        ++upgrades_;
        requests_.push_back(request);
      });
      if (options_.upgrade == Upgrade::Refuse) {
        co_await write_reply(*stream, HttpTestReply(426, "", {}), false);
        co_return;
      }
      // The stream is moved into the WebSocket, so *stream must not be used after this and the
      // branch has to return. The upgrade request has already been read, so async_accept() is
      // handed the parsed message.
      websocket::stream<net::MaybeTlsStream> ws(std::move(*stream));
      auto [accept_ec] = co_await ws.async_accept(message, boost::asio::as_tuple(boost::asio::use_awaitable));
      if (accept_ec) co_return;
      co_await ws.async_close(websocket::close_code::normal, boost::asio::as_tuple(boost::asio::use_awaitable));
      co_return;
    }

    // Decide under the lock, compute the reply outside it.
    enum class Action { Reply, Drop, Stall, NotFound };
    HttpRoute route;
    Action action = Action::NotFound;
    listener_.record([&] {
      requests_.push_back(request);
      auto found = routes_.find({request.method, request.path()});
      if (found == routes_.end()) return;
      // Copied so that the reply function stays valid outside the lock even if route() replaces
      // the entry meanwhile.
      route = found->second;
      std::size_t& dropped = dropped_[found->first];
      // The count is kept per method and path, across connections. With drop_first 2 the count
      // goes 0, 1, 2: the first two requests are dropped, and the third finds 2 < 2 false and goes
      // on to the reply or stall.
      if (dropped < route.drop_first) {
        ++dropped;
        action = Action::Drop;
      } else {
        action = route.stall ? Action::Stall : Action::Reply;
      }
    });
    switch (action) {
      case Action::Drop:
        // Returning destroys the stream, which closes the connection with no reply sent.
        co_return;
      case Action::Stall:
        co_await stall_forever();
        co_return;
      case Action::NotFound: {
        const HttpTestReply missing(404, R"({"code":"NOT_FOUND","message":"no route"})");
        if (!co_await write_reply(*stream, missing, message.keep_alive())) co_return;
        break;
      }
      case Action::Reply: {
        const HttpTestReply reply = route.reply(request);
        // After a false Content-Length the client cannot tell where a next reply would begin, so
        // the connection must close.
        const bool keep_alive = message.keep_alive() && !reply.declared_length;
        if (!co_await write_reply(*stream, reply, keep_alive) || !keep_alive) co_return;
        break;
      }
    }
  }
}

std::string profile_body(std::string_view user_id, std::vector<std::string> login_methods) {
  // One price serves as the service price and for both models. At 100000 per minute and stream,
  // the balance of 10000000 below covers 100 minutes of one stream.
  const nlohmann::json price = {{"version", "2025-01"}, {"currency", "CNY"}, {"micro_per_minute_per_stream", 100000}};
  const nlohmann::json profile = {
      {"api_version", 1},
      {"minimum_client_version", "0.1.0"},
      {"reserve_window_ms", 60000},
      {"user", {{"id", user_id}, {"display_name", "Test User"}, {"email", nullptr}, {"login_methods", login_methods}}},
      {"device_session_id", "device-session"},
      {"wallet",
       {{"currency", "CNY"}, {"balance_micro", 10000000}, {"reserved_micro", 0}, {"debt_micro", 0},
        {"available_micro", 10000000}}},
      {"service_price", price},
      {"billing_unit", "per_minute"},
      {"model_prices", {{"doubao", price}, {"qwen", price}}},
  };
  return profile.dump();
}

std::string token_response_body(std::string_view access_token, std::string_view refresh_token,
                                std::uint64_t expires_in_seconds) {
  return nlohmann::json{{"access_token", access_token},
                        {"refresh_token", refresh_token},
                        {"expires_in_seconds", expires_in_seconds}}
      .dump();
}

}  // namespace kelvra::testing
