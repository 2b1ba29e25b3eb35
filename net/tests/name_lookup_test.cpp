#include "net/name_lookup.h"

#include <gtest/gtest.h>

#include <functional>

#include "net/http_client.h"
#include "net/proxy_tunnel.h"
#include "net/websocket_client.h"
#include "testing/run_coroutine.h"
#include "testing/silent_name_server.h"

namespace kelvra::net {
namespace {

using namespace std::chrono_literals;
using boost::asio::awaitable;
using kelvra::testing::ends_when_cancelled_during_lookup;
using kelvra::testing::SilentNameServer;
using kelvra::testing::unanswered_host;

using Route = std::function<awaitable<void>()>;

TEST(NameLookup, EveryRouteEndsAtOnceWhenCancelledWhileTheNameServerIsSilent) {
  SilentNameServer dns;
  FakeEnvironment environment;
  const HttpClient http(environment, 60s);
  const std::string url = std::string("wss://") + unanswered_host + "/realtime";
  struct Row {
    const char* name;
    Route route;
  };
  const Row rows[] = {
      {"WebSocket", [&]() -> awaitable<void> {
         auto request = make_websocket_request(url, {});
         if (request) co_await connect_websocket_direct(std::move(*request));
       }},
      {"HTTP", [&]() -> awaitable<void> {
         HttpRequest request;
         request.url = std::string("https://") + unanswered_host + "/v1/me";
         co_await http.send(std::move(request));
       }},
      {"CONNECT proxy", [&]() -> awaitable<void> {
         const ProxyUri proxy{"http", unanswered_host, 3128, std::nullopt};
         const ProxyTarget target{"https://provider.test/", "provider.test:443"};
         co_await open_connect_tunnel(proxy, target);
       }},
  };
  for (const Row& row : rows) EXPECT_TRUE(ends_when_cancelled_during_lookup(dns, row.route)) << row.name;
}

TEST(NameLookup, AnsweredLookupGivesTheAddresses) {
  auto [ec, endpoints] = kelvra::testing::run_coroutine(resolve_host("localhost", "443"));
  ASSERT_FALSE(ec) << ec.message();
  ASSERT_FALSE(endpoints.empty());
  for (const auto& entry : endpoints) {
    EXPECT_TRUE(entry.endpoint().address().is_loopback());
    EXPECT_EQ(entry.endpoint().port(), 443);
  }
}

}  // namespace
}  // namespace kelvra::net
