#include "net/http_client.h"

#include <gtest/gtest.h>

#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include "net/http_status.h"
#include "net/maybe_tls_stream.h"
#include "testing/connect_proxy.h"
#include "testing/http_test_server.h"
#include "testing/loopback_listener.h"
#include "testing/raw_reply_server.h"
#include "testing/result_assertions.h"
#include "testing/run_coroutine.h"
#include "testing/test_certificates.h"
#include "testing/wait_until.h"

namespace kelvra::net {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::ConnectProxy;
using kelvra::testing::HttpTestServer;
using kelvra::testing::RawReplyServer;

// The reply's status and body, or the failure text.
std::string fetch(const HttpClient& client, std::string url) {
  return kelvra::testing::run_coroutine([&]() -> boost::asio::awaitable<std::string> {
    HttpRequest request;
    request.url = std::move(url);
    auto reply = co_await client.send(std::move(request));
    if (!reply) co_return "failed: " + error_of(reply).user_text;
    co_return std::to_string(reply->status) + " " + reply->body.value_or("<" + reply->body_failure + ">");
  }());
}

TEST(HttpClient, OtherHostsGoThroughTheEnvironmentsProxyLoopbackDirect) {
  kelvra::testing::trust_test_ca();
  HttpTestServer server({.tls = true});
  server.reply("GET", "/v1/me", {200, "hello"});
  ConnectProxy proxy({.targets = {{"provider.test:443", server.port()}}});
  FakeEnvironment environment{{"HTTPS_PROXY", proxy.url()}};
  const HttpClient client(environment, 5s);

  EXPECT_EQ(fetch(client, "https://provider.test/v1/me"), "200 hello");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_TRUE(proxy.requests()[0].starts_with("CONNECT provider.test:443 HTTP/1.1\r\n"));

  EXPECT_EQ(fetch(client, server.url("localhost", "/v1/me")), "200 hello");
  EXPECT_EQ(proxy.connections(), 1u);
  EXPECT_EQ(server.requests_for("/v1/me").at(1).header("Host"), "localhost:" + std::to_string(server.port()));
}

TEST(HttpClient, RedirectsAreRepliesAndFailedHandshakesFail) {
  HttpTestServer server;
  server.reply("GET", "/old", {301, "moved", {{"Location", "/new"}}});
  FakeEnvironment environment;
  const HttpClient client(environment, 5s);
  EXPECT_EQ(fetch(client, server.url("127.0.0.1", "/old")), "301 moved");
  EXPECT_TRUE(server.requests_for("/new").empty());
  // Plain HTTP spoken to a server that expects TLS is refused, not retried.
  EXPECT_TRUE(fetch(client, "https://127.0.0.1:" + std::to_string(server.port()) + "/old").starts_with("failed: "));
}

// The reply's status and body, or the failure text, for one request.
std::string exchange_text(const HttpClient& client, HttpRequest request) {
  return kelvra::testing::run_coroutine([&]() -> boost::asio::awaitable<std::string> {
    auto reply = co_await client.send(std::move(request));
    if (!reply) co_return "failed: " + error_of(reply).user_text;
    co_return std::to_string(reply->status) + " " + reply->body.value_or("<" + reply->body_failure + ">");
  }());
}

HttpRequest post(std::string url, std::string body) {
  HttpRequest request;
  request.method = boost::beast::http::verb::post;
  request.url = std::move(url);
  request.body = std::move(body);
  return request;
}

TEST(HttpClient, AnAnswerSentBeforeTheServerStoppedReadingIsTheReply) {
  kelvra::testing::trust_test_ca();
  // Far more than the socket buffers of both ends hold, so the write is
  // still going when the server closes.
  const std::string upload(32 * 1024 * 1024, 'a');
  const std::string refusal =
      "HTTP/1.1 413 Content Too Large\r\nContent-Length: 18\r\nConnection: close\r\n\r\n{\"code\":\"TOO_BIG\"}";
  FakeEnvironment environment;
  const HttpClient client(environment, 30s);
  for (bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "TLS" : "plain");
    RawReplyServer early({.answer = refusal, .read_body = false, .tls = tls});
    EXPECT_EQ(exchange_text(client, post(early.url(), upload)), R"(413 {"code":"TOO_BIG"})");
    EXPECT_EQ(early.body_bytes(), 0u);

    // It answers and then neither reads nor closes: the answer ends the
    // upload long before the client's 30 s.
    RawReplyServer stuck({.answer = refusal, .read_body = false, .tls = tls, .stay_open = true});
    EXPECT_EQ(exchange_text(client, post(stuck.url(), upload)), R"(413 {"code":"TOO_BIG"})");

    // Closed without a word: the write's failure is what happened.
    RawReplyServer silent({.answer = "", .read_body = false, .tls = tls});
    EXPECT_TRUE(exchange_text(client, post(silent.url(), upload)).starts_with("failed: send: "));
  }
}

TEST(HttpClient, InterimAnswersArePassedOverForTheFinalOne) {
  struct Row {
    const char* name;
    std::string before;  // what comes ahead of the final answer
    std::string expected;
  };
  const std::string final_answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
  const Row rows[] = {
      {"100", "HTTP/1.1 100 Continue\r\n\r\n", "200 {}"},
      {"103", "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n", "200 {}"},
      {"100 then 103",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n", "200 {}"},
      // 101 ends the exchange as HTTP: it is final, however unexpected.
      {"101", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\nConnection: Upgrade\r\n\r\n", "101 "},
  };
  FakeEnvironment environment;
  const HttpClient client(environment, 10s);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RawReplyServer server({.answer = row.before + final_answer});
    HttpRequest get;
    get.url = server.url();
    EXPECT_EQ(exchange_text(client, std::move(get)), row.expected);
    EXPECT_EQ(exchange_text(client, post(server.url(), R"({"a":1})")), row.expected);
    EXPECT_EQ(server.body_bytes(), 7u);
  }
  // An interim answer and then the close: no reply came.
  RawReplyServer endless({.answer = "HTTP/1.1 100 Continue\r\n\r\n"});
  EXPECT_TRUE(exchange_text(client, post(endless.url(), "x")).starts_with("failed: reply: "));
}

// A hostile server: to every request it answers a chunked 200 head, then
// `start`, then `piece` again and again until the client goes away or
// `cap` bytes are out. How many it sent shows what the client took in.
class FloodServer {
 public:
  FloodServer(bool tls, std::string start, std::string piece, std::size_t cap)
      : tls_(tls ? kelvra::testing::server_tls_context(kelvra::testing::test_certificates().server) : nullptr),
        start_(std::move(start)),
        piece_(std::move(piece)),
        cap_(cap),
        listener_([this](TcpSocket socket) { return serve(std::move(socket)); }) {}

  std::string url() const { return (tls_ ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(listener_.port()) + "/"; }
  // The bytes sent once the flood has ended; nothing before.
  std::optional<std::size_t> sent() const {
    return listener_.read([&] { return ended_ ? std::optional<std::size_t>(sent_) : std::nullopt; });
  }
  std::size_t cap() const { return cap_; }

 private:
  boost::asio::awaitable<void> serve(TcpSocket socket) {
    std::optional<MaybeTlsStream> stream;
    if (tls_) {
      stream.emplace(TcpStream(std::move(socket)), tls_);
      auto [ec] = co_await stream->tls()->async_handshake(boost::asio::ssl::stream_base::server);
      if (ec) co_return;
    } else {
      stream.emplace(TcpStream(std::move(socket)));
    }
    boost::asio::streambuf request;
    auto [read_ec, n] = co_await boost::asio::async_read_until(*stream, request, "\r\n\r\n");
    if (read_ec) co_return;
    std::size_t sent = 0;
    std::string first = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + start_;
    auto [ec, written] = co_await boost::asio::async_write(*stream, boost::asio::buffer(first));
    sent += written;
    while (!ec && sent < cap_) {
      std::tie(ec, written) = co_await boost::asio::async_write(*stream, boost::asio::buffer(piece_));
      sent += written;
    }
    listener_.record([&] {
      sent_ = sent;
      ended_ = true;
    });
  }

  std::shared_ptr<boost::asio::ssl::context> tls_;
  std::string start_;
  std::string piece_;
  std::size_t cap_;
  std::size_t sent_ = 0;  // guarded by the listener
  bool ended_ = false;
  kelvra::testing::LoopbackListener listener_;
};

// The body or the body's failure, for one GET.
std::string fetch_body(const HttpClient& client, std::string url, HttpRequest request = {}) {
  return kelvra::testing::run_coroutine([&]() -> boost::asio::awaitable<std::string> {
    request.url = std::move(url);
    auto reply = co_await client.send(std::move(request));
    if (!reply) co_return "failed: " + error_of(reply).user_text;
    co_return reply->body.value_or("<" + reply->body_failure + ">");
  }());
}

TEST(HttpClient, EndlessChunkLinesStopAtTheReadBufferLimit) {
  kelvra::testing::trust_test_ca();
  const std::string piece(64 * 1024, 'a');
  struct Flood {
    const char* name;
    std::string start;
    std::string piece;
  };
  const Flood floods[] = {
      {"chunk-size line", "", std::string(64 * 1024, '0')},
      {"chunk extension", "1;x=", piece},
      {"trailer", "1\r\nb\r\n0\r\nX-Trailer: ", piece},
  };
  FakeEnvironment environment;
  const HttpClient client(environment, 60s);
  for (bool tls : {false, true}) {
    for (const Flood& flood : floods) {
      SCOPED_TRACE(std::string(flood.name) + (tls ? " over TLS" : ""));
      FloodServer server(tls, flood.start, flood.piece, 512 * 1024 * 1024);
      EXPECT_EQ(fetch_body(client, server.url()), "<reply body too large>");
      ASSERT_TRUE(kelvra::testing::wait_until([&] { return server.sent().has_value(); }));
      // The body limit plus the socket buffers of both ends, far below the cap.
      EXPECT_LT(*server.sent(), 64u * 1024 * 1024);
    }
  }
}

TEST(HttpClient, TimeLimitEndsAReadThatKeepsReceiving) {
  kelvra::testing::trust_test_ca();
  // Valid one-byte chunks behind long extensions: every line stays short and
  // the body grows slowly, so only the time limit can end the reply.
  const std::string chunk = "1;" + std::string(4000, 'x') + "\r\nb\r\n";
  std::string piece;
  while (piece.size() < 64 * 1024) piece += chunk;
  FakeEnvironment environment;
  const HttpClient client(environment, 60s);
  for (bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "TLS" : "plain");
    FloodServer server(tls, "", piece, std::size_t(4) * 1024 * 1024 * 1024);
    HttpRequest request;
    request.time_limit = 300ms;
    request.body_limit = std::size_t(1) << 30;
    EXPECT_EQ(fetch_body(client, server.url(), std::move(request)),
              "<time limit reached while reading the reply body>");
    ASSERT_TRUE(kelvra::testing::wait_until([&] { return server.sent().has_value(); }));
    EXPECT_LT(*server.sent(), server.cap());
  }
}

// With a connect limit, each limit bounds its own phase: were either ignored,
// the other (an hour) would hold the test until CTest's time-out.
TEST(HttpClient, ConnectLimitAndRequestLimitEachBoundTheirPhase) {
  kelvra::testing::trust_test_ca();
  const auto send = [](const HttpClient& client, HttpRequest request) {
    return kelvra::testing::run_coroutine([&]() -> boost::asio::awaitable<std::string> {
      auto reply = co_await client.send_checked(std::move(request));
      if (reply) co_return "reply " + std::to_string(reply->status);
      const std::string how = error_of(reply).timed_out ? "timed out" : "failed";
      co_return how + (error_of(reply).connected ? " connected" : " unconnected");
    }());
  };
  HttpTestServer server({.tls = true});
  kelvra::testing::HttpRoute stalled_route;
  stalled_route.stall = true;
  server.route("POST", "/stall", stalled_route);
  ConnectProxy silent({.silent = true});
  FakeEnvironment environment{{"HTTPS_PROXY", silent.url()}};
  const HttpClient client(environment, 1h);

  HttpRequest tunnel;
  tunnel.url = "https://provider.test/stall";
  tunnel.connect_limit = 200ms;
  EXPECT_EQ(send(client, std::move(tunnel)), "timed out unconnected");

  HttpRequest stalled;
  stalled.method = boost::beast::http::verb::post;
  stalled.url = server.url("localhost", "/stall");
  stalled.connect_limit = 1h;
  stalled.time_limit = 200ms;
  EXPECT_EQ(send(client, std::move(stalled)), "timed out connected");
  EXPECT_EQ(server.requests_for("/stall").size(), 1u);

  HttpRequest refused;
  refused.url = "https://localhost:1/";
  refused.connect_limit = 1h;
  EXPECT_EQ(send(client, std::move(refused)), "failed unconnected");
}

TEST(HttpStatus, PhrasesOfRfc9110) {
  EXPECT_EQ(http_status_line(502), "502 Bad Gateway");
  EXPECT_EQ(http_status_line(302), "302 Found");
  EXPECT_EQ(http_status_line(413), "413 Content Too Large");
  EXPECT_EQ(http_status_line(599), "599 <unknown status code>");
  EXPECT_EQ(http_status_line(429), "429 <unknown status code>");
}

}  // namespace
}  // namespace kelvra::net
