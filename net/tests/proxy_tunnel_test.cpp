#include "net/proxy_tunnel.h"

#include <gtest/gtest.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include "net/connect_reply.h"
#include "net/websocket_client.h"
#include "testing/connect_proxy.h"
#include "testing/result_assertions.h"
#include "testing/run_coroutine.h"
#include "testing/test_certificates.h"
#include "testing/tinyproxy.h"
#include "testing/websocket_test_server.h"

namespace kelvra::net {
namespace {

using boost::asio::awaitable;
using testing::ConnectProxy;
using testing::run_coroutine;

ProxyUri proxy_at(const ConnectProxy& proxy, std::optional<std::string> authorization = std::nullopt) {
  return ProxyUri{"http", "127.0.0.1", proxy.port(), std::move(authorization)};
}

// The tunnel's outcome: "open" or the error text.
std::string tunnel_outcome(ProxyUri proxy, std::string authority = "provider.test:443") {
  return run_coroutine([&]() -> awaitable<std::string> {
    // Named arguments: GCC 12 may destroy a temporary argument of a
    // coroutine call inside co_await twice.
    const ProxyTarget target{"https://provider.test/", authority};
    auto tunnel = co_await open_connect_tunnel(proxy, target);
    if (!tunnel) {
      EXPECT_EQ(error_of(tunnel).kind, ErrorKind::Network);
      co_return error_of(tunnel).user_text;
    }
    co_return "open";
  }());
}

std::uint16_t closed_port() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return probe.local_endpoint().port();
}

TEST(ProxyTarget, AuthorityAndLookupAddressFollowTheUrl) {
  struct Case {
    const char* url;
    const char* lookup_uri;
    const char* authority;
  };
  const Case cases[] = {
      {"wss://provider.test/v1?x=1", "https://provider.test/", "provider.test:443"},
      {"ws://provider.test/relay", "http://provider.test/", "provider.test:80"},
      {"wss://provider.test:8443/", "https://provider.test:8443/", "provider.test:8443"},
      {"wss://[2001:db8::1]/", "https://[2001:db8::1]/", "[2001:db8::1]:443"},
      {"ws://user:secret@provider.test/", "http://user:secret@provider.test/", "provider.test:80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto target = websocket_proxy_target(c.url);
    ASSERT_TRUE(target.ok()) << target.error().user_text;
    EXPECT_EQ(target->lookup_uri, c.lookup_uri);
    EXPECT_EQ(target->authority, c.authority);
  }
}

TEST(ProxyTarget, RefusesOtherSchemesAndMissingHosts) {
  struct Case {
    const char* url;
    const char* error;
  };
  const Case cases[] = {
      {"https://provider.test/", "unsupported WebSocket scheme"},
      {"http://provider.test/", "unsupported WebSocket scheme"},
      {"WSS://provider.test/", "unsupported WebSocket scheme"},
      {"wss:/no-authority", "missing WebSocket host"},
      {"wss://provider.test:70000/", "invalid WebSocket host"},
  };
  for (const Case& c : cases) {
    auto target = websocket_proxy_target(c.url);
    ASSERT_FALSE(target.ok()) << c.url;
    EXPECT_EQ(target.error().kind, ErrorKind::Protocol);
    EXPECT_EQ(target.error().user_text, c.error) << c.url;
  }
}

TEST(ConnectTunnel, SendsExactlyTheConnectRequest) {
  ConnectProxy proxy({});
  EXPECT_EQ(tunnel_outcome(proxy_at(proxy)), "open");
  EXPECT_EQ(tunnel_outcome(proxy_at(proxy, "Basic dXNlcjpwYXNz"), "[2001:db8::1]:80"), "open");
  ASSERT_TRUE(proxy.wait_for_requests(2));
  EXPECT_EQ(proxy.requests()[0], "CONNECT provider.test:443 HTTP/1.1\r\nHost: provider.test:443\r\n\r\n");
  EXPECT_EQ(proxy.requests()[1],
            "CONNECT [2001:db8::1]:80 HTTP/1.1\r\nHost: [2001:db8::1]:80\r\n"
            "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n");
}

TEST(ConnectTunnel, OpensOnlyFor2xxFromHttp1) {
  struct Case {
    const char* head;
    const char* outcome;
  };
  const Case cases[] = {
      {"HTTP/1.0 200 OK\r\n\r\n", "open"},
      {"HTTP/1.1 204 No Content\r\nVia: test\r\n\r\n", "open"},
      {"HTTP/1.1 +299 Fine\r\n\r\n", "open"},
      {"HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n",
       "HTTP proxy refused CONNECT (status 407)"},
      {"HTTP/1.1 300 Multiple\r\n\r\n", "HTTP proxy refused CONNECT (status 300)"},
      {"HTTP/2 200 OK\r\n\r\n", "HTTP proxy refused CONNECT (status 200)"},
      {"http/1.1 200 OK\r\n\r\n", "HTTP proxy refused CONNECT (status 200)"},
      {"HTTP/1.1 200\r\n\r\n", "HTTP proxy refused CONNECT (status 0)"},
      {"HTTP/1.1 70000 Big\r\n\r\n", "HTTP proxy refused CONNECT (status 0)"},
      {"HTTP/1.1\r\n\r\n", "HTTP proxy refused CONNECT (status 0)"},
      {"\r\n\r\n", "HTTP proxy refused CONNECT (status 0)"},
  };
  for (const Case& c : cases) {
    ConnectProxy proxy({.response_head = c.head});
    EXPECT_EQ(tunnel_outcome(proxy_at(proxy)), c.outcome) << c.head;
  }
}

TEST(ConnectTunnel, BoundsTheResponseHeadAt16KiB) {
  const std::string status = "HTTP/1.1 200 OK\r\n";
  const auto head_of = [&](std::size_t size) {
    const std::size_t filler = size - status.size() - std::string("X: \r\n\r\n").size();
    return status + "X: " + std::string(filler, 'a') + "\r\n\r\n";
  };
  ASSERT_EQ(head_of(max_proxy_response_head).size(), max_proxy_response_head);

  ConnectProxy exact({.response_head = head_of(max_proxy_response_head)});
  EXPECT_EQ(tunnel_outcome(proxy_at(exact)), "open");
  ConnectProxy over({.response_head = head_of(max_proxy_response_head + 1)});
  EXPECT_EQ(tunnel_outcome(proxy_at(over)), "HTTP proxy response headers too large");
}

TEST(ConnectTunnel, LeavesBytesAfterTheHeadUnread) {
  ConnectProxy proxy({.response_head = "HTTP/1.1 200 OK\r\n\r\n", .after_head = "\x16\x03\x01 first bytes"});
  const ProxyUri route = proxy_at(proxy);
  const ProxyTarget target{"https://provider.test/", "provider.test:443"};
  const std::string next = run_coroutine([&]() -> awaitable<std::string> {
    auto tunnel = co_await open_connect_tunnel(route, target);
    if (!tunnel) co_return error_of(tunnel).user_text;
    std::string bytes(15, '\0');
    auto [ec, n] = co_await boost::asio::async_read(value_of(tunnel), boost::asio::buffer(bytes));
    co_return ec ? ec.message() : bytes;
  }());
  EXPECT_EQ(next, "\x16\x03\x01 first bytes");
}

TEST(ConnectTunnel, ReportsEachFailingStep) {
  EXPECT_EQ(tunnel_outcome(ProxyUri{"http", "", std::nullopt, std::nullopt}), "HTTP proxy has no host");
  EXPECT_EQ(tunnel_outcome(ProxyUri{"http", "[]", std::nullopt, std::nullopt}), "HTTP proxy has no host");
  EXPECT_EQ(tunnel_outcome(ProxyUri{"http", "127.0.0.1", closed_port(), std::nullopt}),
            "HTTP proxy connection failed: Connection refused");

  ConnectProxy cut_short({.response_head = "HTTP/1.1 200 OK\r\n", .hang_up = true});
  EXPECT_EQ(tunnel_outcome(proxy_at(cut_short)), "HTTP proxy CONNECT response failed: End of file");

  ConnectProxy proxy({});
  EXPECT_EQ(tunnel_outcome(proxy_at(proxy, "Basic abc\r\nX-Injected: 1")), "invalid HTTP proxy authorization");
  EXPECT_EQ(tunnel_outcome(proxy_at(proxy, "Basic caf\xC3\xA9")), "invalid HTTP proxy authorization");
}

// Checks the tunnel and the TLS that follows against a proxy written
// elsewhere. tinyproxy resolves the CONNECT target itself, and test traffic
// stays on loopback, so the tunnel goes to 127.0.0.1 by address: this calls
// the tunnel directly, as connect_websocket never sends a loopback host
// through a proxy.
TEST(ConnectTunnel, CarriesTlsAndWebSocketThroughTinyproxy) {
  if (!testing::TinyProxy::binary()) GTEST_SKIP() << "tinyproxy is not installed (scripts/setup.sh installs it)";
  testing::trust_test_ca();
  testing::WebSocketTestServer server(testing::WebSocketTestServer::accept_and_echo, {.tls = true});
  auto tinyproxy = testing::TinyProxy::start(server.port());
  ASSERT_TRUE(tinyproxy.ok()) << tinyproxy.error().user_text;

  auto request = make_websocket_request(server.url("localhost", "/echo"), {{"X-Probe", "through tinyproxy"}});
  ASSERT_TRUE(request.ok());
  const ProxyUri proxy{"http", "127.0.0.1", tinyproxy.value()->port(), std::nullopt};
  const ProxyTarget target{"https://localhost/", "127.0.0.1:" + std::to_string(server.port())};
  const std::string echoed = run_coroutine([&]() -> awaitable<std::string> {
    auto tunnel = co_await open_connect_tunnel(proxy, target);
    if (!tunnel) co_return "tunnel: " + error_of(tunnel).user_text;
    auto connection = co_await handshake_websocket(value_of(std::move(tunnel)), *request);
    if (!connection) co_return "handshake: " + error_of(connection).description;
    auto& stream = value_of(connection).stream;
    stream.text(true);
    auto [write_ec, written] = co_await stream.async_write(boost::asio::buffer(std::string("ping through")));
    if (write_ec) co_return write_ec.message();
    boost::beast::flat_buffer buffer;
    auto [read_ec, read] = co_await stream.async_read(buffer);
    if (read_ec) co_return read_ec.message();
    co_return boost::beast::buffers_to_string(buffer.data());
  }());
  EXPECT_EQ(echoed, "ping through") << tinyproxy.value()->log();
  ASSERT_TRUE(server.wait_for_requests(1));
  EXPECT_EQ(server.requests()[0].header("X-Probe"), "through tinyproxy");
}

}  // namespace
}  // namespace kelvra::net
