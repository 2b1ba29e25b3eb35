#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/verb.hpp>

#include "base/environment.h"
#include "base/result.h"

namespace kelvra::net {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Bodies past this are not read: the reply then carries a body failure.
constexpr std::size_t http_body_limit = 1024 * 1024;

struct HttpRequest {
  boost::beast::http::verb method = boost::beast::http::verb::get;
  std::string url;       // absolute, http or https
  HttpHeaders headers;   // sent as given, in order; nothing is added but Host and Content-Length
  std::optional<std::string> body;
  // Replaces the client's limit for this request.
  std::optional<std::chrono::milliseconds> time_limit;
  // When set, bounds the way to an open connection alone (name lookup, TCP,
  // the proxy's tunnel and the TLS handshake), and the time limit starts
  // with the first byte written instead of with connecting.
  std::optional<std::chrono::milliseconds> connect_limit;
  // Replaces http_body_limit for this request; a head announcing more ends
  // the exchange without the body being read.
  std::optional<std::size_t> body_limit;
};

struct HttpReply {
  unsigned status = 0;
  HttpHeaders headers;
  // The whole body, or why it could not be read (cut short, over
  // http_body_limit, or the time limit reached while reading).
  std::optional<std::string> body;
  std::string body_failure;
  // The body was refused for its size, as opposed to cut short or late.
  bool body_too_large = false;

  // The value of the first header named `name` (any letter case).
  std::optional<std::string> header(std::string_view name) const;
};

// Why no reply came, for callers that must know whether the request may have
// reached the server.
struct HttpSendFailure {
  Error error;  // as send() reports it
  // A time limit passed (the connect limit or the time limit).
  bool timed_out = false;
  // The connection was open (TLS included) when it failed, so the request
  // may have been read in part or whole. False when nothing could have
  // reached the server: a bad request, a failed lookup, connect, tunnel or
  // TLS handshake.
  bool connected = false;
};

// An HTTP/1.1 client: one connection per request, closed after the reply.
// HTTPS verifies the server against the system's trust store (net/tls.h).
// Redirects are never followed: a 3xx is a reply like any other; interim
// answers (1xx other than 101) are passed over for the final one. The
// answer is read while the request is written: a final answer that comes
// before the whole request went out (an early refusal of a large body) is
// the reply and ends the writing, whether the server then closes or only
// stops reading. Hosts that are not loopback go through the proxy that the
// environment names (net/system_proxy.h), by an HTTP CONNECT tunnel.
//
// The time limit counts from the start of connecting (or, with a connect
// limit, from the first byte written) until the whole body has been read;
// when it passes, the connection is closed, however busy.
// Nothing that comes in is buffered beyond the body limit and a small
// margin, whatever the reply's framing. Copies share nothing; any thread may send, each request on
// the calling coroutine's executor.
class HttpClient {
 public:
  HttpClient(const Environment& environment, std::chrono::milliseconds time_limit)
      : environment_(environment), time_limit_(time_limit) {}

  // A reply once its head has arrived, whatever its status. Errors:
  // InvalidInput for a request that cannot be sent (bad URL, a header name
  // or value that would break the request; nothing reaches the network),
  // Timeout when the limit passed before the reply head, Network for every
  // other failure before it.
  boost::asio::awaitable<Result<HttpReply>> send(HttpRequest request) const;
  // The same exchange, telling a failure before the connection was open
  // from one after it.
  boost::asio::awaitable<Result<HttpReply, HttpSendFailure>> send_checked(HttpRequest request) const;

 private:
  const Environment& environment_;
  std::chrono::milliseconds time_limit_;
};

}  // namespace kelvra::net
