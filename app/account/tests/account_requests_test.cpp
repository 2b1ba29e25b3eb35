/*
 * Sends account POSTs to a test server and checks when a request is repeated, how a reply becomes
 * a record or one user-facing text, and which service addresses are accepted. The fixture's
 * outcome_of carries the reply tests: it builds a service, sends through the repeating or the
 * single-try function, and folds send error, read error and success into one string. The address
 * tests need no server. They compare resolved URL text and read the shared origin record, which
 * the last test replaces and then puts back.
 */
#include "app/account/account_requests.h"

#include <gtest/gtest.h>

#include <boost/url/parse.hpp>

#include "api/language_table.h"
#include "app/account/service_address.h"
#include "app/account/tests/account_fixture.h"
#include "testing/result_assertions.h"

namespace kelvra::app::account {
namespace {

using kelvra::testing::HttpRoute;
using kelvra::testing::HttpTestReply;
using kelvra::testing::respond;

class AccountRequestTest : public AccountTest {
 protected:
  // Headers passed in replace the default instead of adding to it, so a test that gives its own
  // list loses the fixed key "k".
  net::HttpRequest post(std::string_view path, net::HttpHeaders headers = {{"Idempotency-Key", "k"}}) {
    return json_post(server.url("localhost", path), "{}", std::move(headers));
  }

  // The text a POST to `path` ends with, read as a TokenResponse.
  std::string outcome_of(std::string_view path, bool repeat = true) {
    // The lambda holds service, path and repeat by reference. That works because run finishes the
    // coroutine and returns its string before this frame ends.
    AccountService service = make_service();
    return run([&]() -> boost::asio::awaitable<std::string> {
      net::HttpRequest request = post(path);
      // One co_await per statement: GCC 12 mishandles them inside ?:.
      std::optional<Result<net::HttpReply>> reply;
      if (repeat) {
        reply.emplace(co_await send_account_request(service, std::move(request)));
      } else {
        reply.emplace(co_await send_account_request_once(service, std::move(request)));
      }
      // Two layers to unwrap: *reply is the Result of sending, whose failure text is passed on as
      // it is, and **reply is the HTTP reply, which may have any status and is judged by
      // read_account_reply together with the path.
      if (!*reply) co_return reply->error().user_text;
      auto tokens = read_account_reply<TokenResponse>(service, **reply, path);
      co_return tokens ? "ok " + tokens->access_token : error_of(tokens).user_text;
    }());
  }
};

TEST_F(AccountRequestTest, TransportFailureIsRepeatedOnceAtOnce) {
  // The second argument of respond is the number of requests that fail before the reply is given.
  // With 1 the repeat gets the reply, and with 2, as for logout below, both tries are used up and
  // the transport text comes out.
  server.route("POST", "/v1/auth/refresh", respond({200, kelvra::testing::token_response_body("a", "r", 60)}, 1));
  EXPECT_EQ(outcome_of("/v1/auth/refresh"), "ok a");
  const auto requests = server.requests_for("/v1/auth/refresh");
  ASSERT_EQ(requests.size(), 2u);
  // The repeat uses a new connection but the same key and body, so a server that did handle the
  // first request can recognise the second.
  EXPECT_NE(requests[0].connection, requests[1].connection);
  EXPECT_EQ(requests[0].header("Idempotency-Key"), requests[1].header("Idempotency-Key"));
  EXPECT_EQ(requests[1].body, "{}");

  server.route("POST", "/v1/auth/logout", respond({200, "{}"}, 2));
  EXPECT_EQ(outcome_of("/v1/auth/logout"), "Kelvra 服务端不可达");
  EXPECT_EQ(server.requests_for("/v1/auth/logout").size(), 2u);

  // One failure again, but here the single try is spent on it and the 200 behind it is never asked
  // for.
  server.route("POST", "/v1/auth/exchange", respond({200, "{}"}, 1));
  EXPECT_EQ(outcome_of("/v1/auth/exchange", /*repeat=*/false), "Kelvra 服务端不可达");
  EXPECT_EQ(server.requests_for("/v1/auth/exchange").size(), 1u);
}

TEST_F(AccountRequestTest, RepliesBecomeRecordsOrOneText) {
  const std::string token = kelvra::testing::token_response_body("a", "r", 60);
  const std::string html = "<html>moved</html>";
  struct Row {
    std::string path;
    HttpTestReply reply;
    std::string expected;
  };
  const std::string conflict = R"({"code":"IDENTITY_CONFLICT","message":"taken"})";
  // A newline after the JSON is accepted, other trailing text is not, and a body one byte over
  // http_body_limit is refused. An error status yields "code: message" if the body is such JSON,
  // otherwise the status line. The path matters too: the same 409 conflict body gives the plain
  // text for sms/send but the phone number text for the two bind paths.
  const Row rows[] = {
      {"/v1/auth/sms/verify", {200, token + "\n"}, "ok a"},
      {"/v1/auth/sms/verify", {200, ""}, "服务返回的数据无效"},
      {"/v1/auth/sms/verify", {200, "null"}, "服务返回的数据无效"},
      {"/v1/auth/sms/verify", {200, token + " trailing"}, "服务返回的数据无效"},
      {"/v1/auth/sms/verify", {200, std::string(net::http_body_limit + 1, ' ')}, "服务返回的数据无效"},
      {"/v1/auth/sms/verify", {200, token, {}, token.size() + 10}, "服务返回的数据无效"},
      {"/v1/auth/sms/verify", {503, "busy"}, "服务请求失败：503 Service Unavailable"},
      {"/v1/auth/sms/verify", {302, html, {{"Location", "/v1/auth/exchange"}}}, "服务请求失败：302 Found"},
      {"/v1/auth/sms/verify", {599, html}, "服务请求失败：599 <unknown status code>"},
      {"/v1/auth/sms/verify", {401, R"({"code":"UNAUTHORIZED","message":"expired"})"}, "UNAUTHORIZED: expired"},
      {"/v1/auth/sms/send", {409, conflict}, "IDENTITY_CONFLICT: taken"},
      {"/v1/auth/bind/sms/send", {409, conflict}, "此手机号码已属于另外一个账号。请使用未注册的手机号码绑定。"},
      {"/v1/auth/bind/sms/verify", {409, conflict}, "此手机号码已属于另外一个账号。请使用未注册的手机号码绑定。"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected + " " + std::to_string(row.reply.status));
    server.reply("POST", row.path, row.reply);
    // The server keeps its requests across rows, so each row is measured by the difference.
    const std::size_t before = server.requests().size();
    EXPECT_EQ(outcome_of(row.path), row.expected);
    // A reply of any status is never repeated, and a redirect never followed.
    EXPECT_EQ(server.requests().size(), before + 1);
  }
}

TEST_F(AccountRequestTest, TimeLimitCountsAsTransportFailure) {
  // Set before outcome_of builds its service. The stalled route never answers, so only the limit
  // can end a try, and the two recorded requests show that running into it is repeated like a lost
  // connection.
  timings.account_request = 200ms;
  server.route("POST", "/v1/auth/refresh", HttpRoute{{}, 0, /*stall=*/true});
  EXPECT_EQ(outcome_of("/v1/auth/refresh"), "Kelvra 服务端不可达");
  EXPECT_EQ(server.requests_for("/v1/auth/refresh").size(), 2u);
}

TEST_F(AccountRequestTest, HeaderWithLineBreakNeverReachesTheWire) {
  AccountService service = make_service();
  // Sent as it stands, this value would end its own header line and start another one, "X: y". The
  // bare "\n" below is refused as well, by the single-try function. Counting connections instead
  // of requests shows that the refusal comes before connecting.
  auto reply = run(send_account_request(service, post("/v1/auth/refresh", {{"Authorization", "Bearer a\r\nX: y"}})));
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error().user_text, "登录请求无法重试");
  auto once = run(send_account_request_once(service, post("/v1/me", {{"Authorization", "Bearer a\nb"}})));
  ASSERT_FALSE(once.ok());
  EXPECT_EQ(server.connections(), 0u);
}

TEST(ServiceAddress, OnlyTheOfficialOriginIsAccepted) {
  const std::string official = api::service_origins().account;
  struct Row {
    const char* value;
    const char* expected;  // the address, or the failure text
  };
  const std::string path_url = official + "/base/path";
  const std::string port_443 = official + ":443";
  const std::string http = "http" + official.substr(5);
  const std::string port_8443 = official + ":8443";
  const std::string user = "https://user@" + official.substr(8);
  const std::string query = official + "/?a=1";
  const std::string fragment = official + "/#top";
  const std::string spaced = "  " + official + "\t";
  // Blank text counts as unset and surrounding whitespace is trimmed, while an explicit :443 or a
  // path is kept as written. Another scheme, port or host, a user name, a query or a fragment gets
  // the refusal text; only text that does not parse as a URL gets the invalid text.
  const std::pair<std::string, std::string> rows[] = {
      {"   ", official},
      {spaced, official},
      {port_443, port_443},
      {path_url, path_url},
      {http, "正式客户端仅信任官方 Kelvra 服务；自定义地址仅限开发构建"},
      {port_8443, "正式客户端仅信任官方 Kelvra 服务；自定义地址仅限开发构建"},
      {user, "正式客户端仅信任官方 Kelvra 服务；自定义地址仅限开发构建"},
      {query, "正式客户端仅信任官方 Kelvra 服务；自定义地址仅限开发构建"},
      {fragment, "正式客户端仅信任官方 Kelvra 服务；自定义地址仅限开发构建"},
      {"https://other.example", "正式客户端仅信任官方 Kelvra 服务；自定义地址仅限开发构建"},
      {"not a url", "KELVRA_SERVER_URL 无效"},
  };
  for (const auto& [value, expected] : rows) {
    SCOPED_TRACE(value);
    FakeEnvironment environment{{"KELVRA_SERVER_URL", value}};
    auto address = resolve_service_address(environment);
    EXPECT_EQ(address ? std::string(address->buffer()) : error_of(address).user_text, expected);
  }
  FakeEnvironment unset;
  EXPECT_EQ(std::string(resolve_service_address(unset)->buffer()), official);
}

TEST(ServiceAddress, EndpointsAndRegionsComeFromTheOneRecord) {
  // Only the origin of the base survives: its path, query and fragment are dropped, while a query
  // in the endpoint itself is kept.
  const auto base = boost::urls::parse_uri("https://account.example/base/x?q=1#f").value();
  EXPECT_EQ(std::string(account_endpoint(base, "/v1/me")->buffer()), "https://account.example/v1/me");
  EXPECT_EQ(std::string(account_endpoint(base, "/v1/service-nodes?provider=qwen")->buffer()),
            "https://account.example/v1/service-nodes?provider=qwen");
  EXPECT_EQ(error_of(account_endpoint(base, "http://[bad")).user_text, "服务地址无效");

  EXPECT_EQ(api::region_service_url("sg-1"), api::service_origins().account);
  // The second field serves the region "cn-shanghai-1", while "sg-1" above maps to the account
  // origin. Plain http is accepted here for 127.0.0.1.
  ASSERT_TRUE(api::replace_service_origins({"https://a.test", "http://127.0.0.1:9", "rci_"}));
  EXPECT_EQ(api::region_service_url("cn-shanghai-1"), "http://127.0.0.1:9");
  // A refused record must change nothing, so the account origin is still the one from the
  // replacement before.
  EXPECT_FALSE(api::replace_service_origins({"http://a.test", "https://b.test", "rci_"}));
  EXPECT_EQ(api::service_origins().account, "https://a.test");
  // The record outlives this test, and others read the official origin from it.
  ASSERT_TRUE(api::replace_service_origins(api::built_in_service_origins()));
}

}  // namespace
}  // namespace kelvra::app::account
