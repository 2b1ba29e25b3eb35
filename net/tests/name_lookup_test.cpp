#include "net/name_lookup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "net/http_client.h"
#include "net/proxy_tunnel.h"
#include "net/websocket_client.h"
#include "testing/run_coroutine.h"
#include "testing/silent_name_server.h"
#include "testing/wait_until.h"

namespace kelvra::net {
namespace {

using namespace std::chrono_literals;
using boost::asio::awaitable;
using kelvra::testing::SilentNameServer;
using kelvra::testing::wait_until;

// Not in /etc/hosts, so only the name server can answer for it.
constexpr const char* unanswered_host = "stuck.kelvra.test";

using Route = std::function<awaitable<void>()>;

// Runs `route` on a thread of its own until the name server has its query,
// then cancels it as a stopping session does. True when the route ended
// within the generous deadline; the silent server holds a lookup that is
// not cancelled much longer than that.
bool ends_when_cancelled_during_lookup(const SilentNameServer& dns, const Route& route) {
  auto context = std::make_unique<boost::asio::io_context>();
  boost::asio::cancellation_signal stop;
  auto ended = std::make_shared<std::atomic<bool>>(false);
  const std::size_t queries_before = dns.queries();
  boost::asio::co_spawn(*context, route(),
                        boost::asio::bind_cancellation_slot(stop.slot(), [ended](std::exception_ptr) { *ended = true; }));
  std::thread runner([&context = *context] { context.run(); });

  EXPECT_TRUE(wait_until([&] { return dns.queries() > queries_before; }));
  const auto cancelled_at = std::chrono::steady_clock::now();
  boost::asio::post(*context, [&stop] { stop.emit(boost::asio::cancellation_type::terminal); });
  if (!wait_until([&] { return ended->load(); })) {
    // The context waits for a lookup that outlives the test: leave both.
    context->stop();
    runner.detach();
    static_cast<void>(context.release());
    return false;
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cancelled_at);
  std::cout << "ended " << took.count() << " ms after the cancellation\n";
  runner.join();
  return true;
}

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
