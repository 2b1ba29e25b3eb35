#include "providers/websocket_connect.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include "base/log.h"
#include "providers/connection_failure.h"
#include "testing/connect_proxy.h"
#include "testing/raw_reply_server.h"
#include "testing/result_assertions.h"
#include "testing/run_coroutine.h"
#include "testing/silent_name_server.h"
#include "testing/test_certificates.h"
#include "testing/websocket_test_server.h"

namespace kelvra::providers {
namespace {

using boost::asio::awaitable;
using testing::ConnectProxy;
using testing::TestPeer;
using testing::WebSocketTestServer;

// What a connect led to: "connected", or the error's variant and text.
struct Outcome {
  std::string summary = {};
  unsigned status = 0;      // of the handshake answer
  std::string echoed = {};  // the reply to one text message, when asked for
  std::string logged = {};  // the KELVRA_CONNECTION lines, one after another

  bool connected() const { return summary == "connected"; }
};

// Connects, optionally sends one text message and reads one reply, closes.
Outcome connect(std::string url, HeaderList headers, const Environment& environment, const Timings& timings,
                std::optional<std::string> message = std::nullopt) {
  const log::Capture log;
  Outcome outcome = testing::run_coroutine([&]() -> awaitable<Outcome> {
    auto connection = co_await connect_websocket(url, headers, environment, timings);
    if (!connection) {
      const ProviderError& error = error_of(connection);
      const char* kind = error.kind == ProviderError::Kind::Protocol  ? "Protocol: "
                         : error.kind == ProviderError::Kind::Network ? "Network: "
                                                                      : "other: ";
      co_return Outcome{kind + error.display()};
    }
    Outcome outcome{"connected", value_of(connection).response.result_int()};
    auto& stream = value_of(connection).stream;
    if (message) {
      stream.text(true);
      auto [write_ec, written] = co_await stream.async_write(boost::asio::buffer(*message));
      boost::beast::flat_buffer buffer;
      auto [read_ec, read] = co_await stream.async_read(buffer);
      outcome.echoed = write_ec  ? write_ec.message()
                       : read_ec ? read_ec.message()
                                 : boost::beast::buffers_to_string(buffer.data());
    }
    co_await stream.async_close(boost::beast::websocket::close_code::normal);
    co_return outcome;
  }());
  for (const std::string& line : log.matching(log::Stream::Err, "KELVRA_CONNECTION ")) outcome.logged += line + "\n";
  return outcome;
}

// The window's text of a connection failure, as Outcome::summary writes it.
std::string network(ConnectionFailure failure) { return "Network: " + std::string(connection_failure_text(failure)); }

Outcome connect(std::string url, HeaderList headers = {}, const Environment& environment = FakeEnvironment{},
                std::optional<std::string> message = std::nullopt) {
  return connect(std::move(url), std::move(headers), environment, Timings::defaults(), std::move(message));
}

std::uint16_t closed_port() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return probe.local_endpoint().port();
}

// ws:// for an http:// address, wss:// for https://.
std::string as_websocket_url(std::string url) {
  return url.replace(0, url.find(':'), url.starts_with("https") ? "wss" : "ws");
}

// True when `proxy` has seen no connection: a probe connection made now must
// be the first it accepts, since accepts are taken in arrival order.
bool untouched(const ConnectProxy& proxy) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket probe(io);
  probe.connect({boost::asio::ip::make_address("127.0.0.1"), proxy.port()});
  return proxy.wait_for_connections(1) && proxy.connections() == 1;
}

class WebSocketConnect : public ::testing::Test {
 protected:
  void SetUp() override { testing::trust_test_ca(); }
};

TEST_F(WebSocketConnect, SendsTheHandshakeWithTheExtraHeadersDirectly) {
  WebSocketTestServer server(WebSocketTestServer::accept_and_echo);
  const Outcome outcome = connect(server.url("127.0.0.1", "/v1/realtime?model=m"),
                                  {{"Authorization", "Bearer first"},
                                   {"X-Api-Resource-Id", "volc.service"},
                                   {"authorization", "Bearer second"},
                                   {"upgrade", "WebSocket"}},
                                  FakeEnvironment{}, "hello");
  ASSERT_TRUE(outcome.connected()) << outcome.summary;
  EXPECT_EQ(outcome.status, 101u);
  EXPECT_EQ(outcome.echoed, "hello");

  ASSERT_TRUE(server.wait_for_requests(1));
  const testing::UpgradeRequest request = server.requests()[0];
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/v1/realtime?model=m");
  EXPECT_EQ(request.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(request.header("Sec-WebSocket-Version"), "13");
  EXPECT_TRUE(request.header("Sec-WebSocket-Key").has_value());
  // A later header of the same name replaces the earlier one.
  EXPECT_EQ(request.count("Authorization"), 1u);
  EXPECT_EQ(request.header("Authorization"), "Bearer second");
  EXPECT_EQ(request.count("Upgrade"), 1u);
  EXPECT_EQ(request.header("Upgrade"), "WebSocket");
  EXPECT_EQ(request.header("X-Api-Resource-Id"), "volc.service");
  EXPECT_FALSE(request.header("User-Agent").has_value());
  EXPECT_FALSE(request.header("Sec-WebSocket-Extensions").has_value());
}

TEST_F(WebSocketConnect, VerifiesTheServerCertificateAndName) {
  WebSocketTestServer trusted(WebSocketTestServer::accept_and_echo, {.tls = true});
  const Outcome good = connect(trusted.url("localhost"), {}, FakeEnvironment{}, "over tls");
  ASSERT_TRUE(good.connected()) << good.summary;
  EXPECT_EQ(good.echoed, "over tls");
  EXPECT_TRUE(connect(trusted.url("127.0.0.1")).connected());

  for (auto certificate : {WebSocketTestServer::Certificate::OtherHost, WebSocketTestServer::Certificate::UnknownCa}) {
    WebSocketTestServer server(WebSocketTestServer::accept_and_echo, {.tls = true, .certificate = certificate});
    const Outcome refused = connect(server.url("localhost"));
    EXPECT_EQ(refused.summary, network(ConnectionFailure::Unreachable));
    EXPECT_NE(refused.logged.find("failure=unreachable detail=\"certificate verify failed"), std::string::npos)
        << refused.logged;
    EXPECT_TRUE(server.requests().empty());
  }
}

TEST_F(WebSocketConnect, MapsRefusalsWithTheRelayTextsOnlyForTheRelay) {
  const std::string draining = R"({"code":"NODE_DRAINING"})";
  const std::string oversized = R"({"code":"NODE_DRAINING","pad":")" + std::string(8200, 'x') + R"("})";
  struct Case {
    const char* name;
    std::string body;
    HeaderList headers;
    std::string expected;
  };
  const Case cases[] = {
      {"relay code", draining, {{"x-KELVRA-mode", "standard"}},
       "Protocol: 所选翻译节点暂不可用，请稍后重试或选择其他节点"},
      {"oversized body", oversized, {{"X-Kelvra-Mode", "standard"}}, "Network: 翻译节点拒绝连接（HTTP 403）"},
      {"not the relay", draining, {{"X-Kelvra-Moder", "standard"}}, "Network: 翻译服务拒绝连接（HTTP 403）"},
  };
  for (const Case& c : cases) {
    WebSocketTestServer server([&](TestPeer& peer) -> awaitable<void> { co_await peer.refuse(403, c.body); });
    EXPECT_EQ(connect(server.url(), c.headers).summary, c.expected) << c.name;
  }
}

TEST_F(WebSocketConnect, RefusesBadHeadersBeforeAnyConnection) {
  WebSocketTestServer server(WebSocketTestServer::accept_and_echo);
  EXPECT_EQ(connect(server.url(), {{"X-Value", "a\nb"}}).summary, "Protocol: failed to parse header value");
  EXPECT_EQ(connect(server.url(), {{"X Value", "a"}}).summary, "Protocol: invalid HTTP header name");
  EXPECT_EQ(server.connections(), 0u);
}

TEST_F(WebSocketConnect, TunnelsThroughTheHttpProxyWithCredentials) {
  WebSocketTestServer tls_server(WebSocketTestServer::accept_and_echo, {.tls = true});
  WebSocketTestServer plain_server(WebSocketTestServer::accept_and_echo);
  ConnectProxy proxy({.targets = {{"provider.test:443", tls_server.port()}, {"provider.test:80", plain_server.port()}}});
  const FakeEnvironment environment{{"HTTPS_PROXY", proxy.url("al%40ice:s3cret")}, {"HTTP_PROXY", proxy.url()}};

  const Outcome secure = connect("wss://provider.test/v1/realtime", {{"Authorization", "Bearer k"}}, environment, "via proxy");
  ASSERT_TRUE(secure.connected()) << secure.summary;
  EXPECT_EQ(secure.echoed, "via proxy");
  const Outcome plain = connect("ws://provider.test/relay", {}, environment, "plain");
  ASSERT_TRUE(plain.connected()) << plain.summary;
  EXPECT_EQ(plain.echoed, "plain");

  ASSERT_TRUE(proxy.wait_for_requests(2));
  EXPECT_EQ(proxy.requests()[0],
            "CONNECT provider.test:443 HTTP/1.1\r\nHost: provider.test:443\r\n"
            "Proxy-Authorization: Basic YWxAaWNlOnMzY3JldA==\r\n\r\n");
  EXPECT_EQ(proxy.requests()[1], "CONNECT provider.test:80 HTTP/1.1\r\nHost: provider.test:80\r\n\r\n");
  ASSERT_TRUE(tls_server.wait_for_requests(1));
  EXPECT_EQ(tls_server.requests()[0].header("Host"), "provider.test");
  EXPECT_EQ(tls_server.requests()[0].target, "/v1/realtime");
}

TEST_F(WebSocketConnect, LoopbackHostsNeverUseTheProxy) {
  const std::string port = std::to_string(closed_port());
  for (const std::string host : {"LOCALHOST", "127.0.0.5", "[::1]"}) {
    ConnectProxy proxy({});
    const FakeEnvironment environment{{"HTTPS_PROXY", proxy.url()}, {"HTTP_PROXY", proxy.url()}, {"ALL_PROXY", proxy.url()}};
    const Outcome outcome = connect("ws://" + host + ":" + port + "/", {}, environment);
    // Refused or unreachable, but never through a proxy.
    EXPECT_EQ(outcome.summary, network(ConnectionFailure::Unreachable));
    EXPECT_EQ(outcome.logged.find("proxy"), std::string::npos) << outcome.logged;
    EXPECT_TRUE(untouched(proxy)) << host;
  }

  ConnectProxy proxy({.response_head = "HTTP/1.1 403 Forbidden\r\n\r\n"});
  const Outcome mapped = connect("ws://[::ffff:127.0.0.1]:" + port + "/", {}, FakeEnvironment{{"HTTP_PROXY", proxy.url()}});
  EXPECT_EQ(mapped.summary, network(ConnectionFailure::ProxyFailed));
  EXPECT_NE(mapped.logged.find("HTTP proxy refused CONNECT (status 403)"), std::string::npos) << mapped.logged;
  ASSERT_TRUE(proxy.wait_for_requests(1));
  EXPECT_TRUE(proxy.requests()[0].starts_with("CONNECT [::ffff:127.0.0.1]:" + port + " HTTP/1.1\r\n"));
}

TEST_F(WebSocketConnect, RefusesProxiesThatAreNotHttpBeforeConnecting) {
  for (const char* scheme : {"https", "socks5"}) {
    ConnectProxy proxy({});
    const FakeEnvironment environment{{"HTTPS_PROXY", std::string(scheme) + "://127.0.0.1:" + std::to_string(proxy.port())}};
    EXPECT_EQ(connect("wss://provider.test/", {}, environment).summary,
              "Network: WebSocket requires an HTTP CONNECT proxy; configure the VPN HTTP/HTTPS proxy")
        << scheme;
    EXPECT_TRUE(untouched(proxy)) << scheme;
  }
}

TEST_F(WebSocketConnect, PassesTunnelFailuresOn) {
  ConnectProxy refusing({.response_head = "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"});
  const Outcome outcome = connect("wss://provider.test/", {}, FakeEnvironment{{"HTTPS_PROXY", refusing.url()}});
  EXPECT_EQ(outcome.summary, network(ConnectionFailure::ProxyFailed));
  EXPECT_EQ(outcome.logged,
            "KELVRA_CONNECTION failure=proxy_failed detail=\"HTTP proxy refused CONNECT (status 407)\"\n");
}

// Peers that keep each step of the opening alive: the bound is on the whole.
TEST_F(WebSocketConnect, TheWholeOpeningIsBounded) {
  Timings shortened = Timings::defaults();
  shortened.websocket_open = std::chrono::milliseconds(300);
  const std::string head = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n";

  ConnectProxy silent({.silent = true});
  EXPECT_EQ(connect("wss://provider.test/", {}, FakeEnvironment{{"HTTPS_PROXY", silent.url()}}, shortened).summary,
            network(ConnectionFailure::ProxyTimedOut));

  // 200, then nothing: the TLS handshake waits for a server that never speaks.
  ConnectProxy mute_after_answer({});
  EXPECT_EQ(connect("wss://provider.test/", {}, FakeEnvironment{{"HTTPS_PROXY", mute_after_answer.url()}}, shortened)
                .summary,
            network(ConnectionFailure::ProxyTimedOut));

  for (bool tls : {false, true}) {
    testing::RawReplyServer trickling({.answer = head, .read_body = false, .tls = tls, .byte_interval = std::chrono::milliseconds(50)});
    const std::string url = as_websocket_url(trickling.url("/v1/realtime"));
    EXPECT_EQ(connect(url, {}, FakeEnvironment{}, shortened).summary, network(ConnectionFailure::TimedOut))
        << (tls ? "wss" : "ws");
  }

  testing::RawReplyServer slow_refusal(
      {.answer = "HTTP/1.1 403 Forbidden\r\nContent-Length: 40\r\n\r\n{\"code\":\"NODE_DRAINING\"}",
       .read_body = false,
       .stay_open = true});
  EXPECT_EQ(connect(as_websocket_url(slow_refusal.url("/v1/proxy/qwen/realtime")), {{"X-Kelvra-Mode", "standard"}}, FakeEnvironment{}, shortened).summary,
            network(ConnectionFailure::TimedOut));
}

TEST_F(WebSocketConnect, ProxyFailuresNeverShowTheCredentials) {
  const FakeEnvironment environment{{"HTTPS_PROXY", "http://al%40ice:s3cret@127.0.0.1:" + std::to_string(closed_port())}};
  const Outcome outcome = connect("wss://provider.test/", {}, environment);
  EXPECT_EQ(outcome.summary, network(ConnectionFailure::ProxyFailed));
  EXPECT_TRUE(outcome.logged.starts_with("KELVRA_CONNECTION failure=proxy_failed detail=\"HTTP proxy connection failed: "))
      << outcome.logged;
  for (const std::string& shown : {outcome.summary, outcome.logged}) {
    EXPECT_EQ(shown.find("s3cret"), std::string::npos);
    EXPECT_EQ(shown.find("YWxA"), std::string::npos);
  }
}

TEST(WebSocketConnectStop, DuringTheNameLookupEndsTheConnectAtOnce) {
  testing::SilentNameServer dns;
  const FakeEnvironment no_proxy;
  const std::string url = std::string("wss://") + testing::unanswered_host + "/v1/realtime";
  EXPECT_TRUE(testing::ends_when_cancelled_during_lookup(dns, [&]() -> awaitable<void> {
    const HeaderList headers;
    co_await connect_websocket(url, headers, no_proxy);
  }));
}

}  // namespace
}  // namespace kelvra::providers
