#include "net/http_client.h"

#include <gtest/gtest.h>

#include "net/http_status.h"
#include "testing/connect_proxy.h"
#include "testing/http_test_server.h"
#include "testing/run_coroutine.h"
#include "testing/test_certificates.h"

namespace kelvra::net {
namespace {

using namespace std::chrono_literals;
using kelvra::testing::ConnectProxy;
using kelvra::testing::HttpTestServer;

// The reply's status and body, or the failure text.
std::string fetch(const HttpClient& client, std::string url) {
  return kelvra::testing::run_coroutine([&]() -> boost::asio::awaitable<std::string> {
    HttpRequest request;
    request.url = std::move(url);
    auto reply = co_await client.send(std::move(request));
    if (!reply) co_return "failed: " + reply.error().user_text;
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

TEST(HttpStatus, PhrasesOfRfc9110) {
  EXPECT_EQ(http_status_line(502), "502 Bad Gateway");
  EXPECT_EQ(http_status_line(302), "302 Found");
  EXPECT_EQ(http_status_line(413), "413 Content Too Large");
  EXPECT_EQ(http_status_line(599), "599 <unknown status code>");
  EXPECT_EQ(http_status_line(429), "429 <unknown status code>");
}

}  // namespace
}  // namespace kelvra::net
