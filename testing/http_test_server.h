#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ssl/context.hpp>

#include "net/asio_types.h"
#include "testing/loopback_listener.h"
#include "testing/test_certificates.h"

namespace kelvra::testing {

using namespace std::chrono_literals;

using HttpFields = std::vector<std::pair<std::string, std::string>>;

// One request as the server read it.
struct RecordedHttpRequest {
  std::string method;
  std::string target;   // path and query as sent
  HttpFields headers;   // in the order received
  std::string body;
  std::chrono::steady_clock::time_point received_at;
  std::size_t connection = 0;  // 1 for the first connection accepted, and so on

  // The value of the first header named `name` (any letter case).
  std::optional<std::string> header(std::string_view name) const;
  // The target without its query.
  std::string path() const;
};

struct HttpTestReply {
  HttpTestReply() = default;
  HttpTestReply(unsigned status, std::string body, HttpFields headers = {{"Content-Type", "application/json"}},
                std::optional<std::size_t> declared_length = std::nullopt)
      : status(status), headers(std::move(headers)), body(std::move(body)), declared_length(declared_length) {}

  unsigned status = 200;
  HttpFields headers = {{"Content-Type", "application/json"}};
  std::string body;
  // Written as Content-Length in place of the body's true size (a reply
  // that promises more than it sends, say); the connection closes after it.
  std::optional<std::size_t> declared_length;
};

// What the server does with requests for one method and path.
struct HttpRoute {
  // Computes the reply from the request; runs on the server thread.
  std::function<HttpTestReply(const RecordedHttpRequest&)> reply;
  // The first `drop_first` requests are closed unanswered (after being
  // recorded).
  std::size_t drop_first = 0;
  // Never answer (the connection stays open until the server stops).
  bool stall = false;
};

// A route that answers `reply` after closing the first `drop_first` requests.
HttpRoute respond(HttpTestReply reply, std::size_t drop_first = 0);

// A Beast HTTP/1.1 server on 127.0.0.1, plain or TLS with the test
// certificates (call trust_test_ca() in the client's test). Requests are
// routed by method and path (without query); a request without a route is
// answered 404 with an error body. Every request is recorded before it is
// answered. A WebSocket upgrade is refused with 426, or accepted and then
// closed at once. Destroying the server stops every connection.
class HttpTestServer {
 public:
  enum class Upgrade { Refuse, AcceptAndClose };
  struct Options {
    bool tls = false;
    Upgrade upgrade = Upgrade::Refuse;
    // What a TLS server presents (test_certificates.h).
    TestCertificate certificate = TestCertificate::Server;
  };

  explicit HttpTestServer(Options options);
  HttpTestServer() : HttpTestServer(Options{}) {}

  // Adds or replaces a route; any thread, also while serving.
  void route(std::string method, std::string path, HttpRoute route);
  // A route that always gives `reply`.
  void reply(std::string method, std::string path, HttpTestReply reply);

  std::uint16_t port() const { return listener_.port(); }
  // http(s)://host:port and `path`; use "localhost" or "127.0.0.1" with TLS.
  std::string url(std::string_view host = "127.0.0.1", std::string_view path = "") const;

  std::size_t connections() const;
  std::vector<RecordedHttpRequest> requests() const;
  // The requests for one path (without query), in arrival order.
  std::vector<RecordedHttpRequest> requests_for(std::string_view path) const;
  std::size_t upgrades() const;
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds deadline = 10s) const;

 private:
  boost::asio::awaitable<void> serve(net::TcpSocket socket);

  Options options_;
  std::shared_ptr<boost::asio::ssl::context> tls_context_;
  // Guarded by the listener.
  std::map<std::pair<std::string, std::string>, HttpRoute> routes_;
  std::map<std::pair<std::string, std::string>, std::size_t> dropped_;
  std::vector<RecordedHttpRequest> requests_;
  std::size_t upgrades_ = 0;
  std::size_t connection_count_ = 0;
  LoopbackListener listener_;
};

// A valid profile body for `user_id`, with `login_methods` as given.
std::string profile_body(std::string_view user_id, std::vector<std::string> login_methods = {});

// A valid TokenResponse body.
std::string token_response_body(std::string_view access_token, std::string_view refresh_token,
                                std::uint64_t expires_in_seconds);

}  // namespace kelvra::testing
