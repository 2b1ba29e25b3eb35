/*
 * Checks the steps by which a sign-out gives up a session: the refresh token is revoked on the
 * server, the token file is deleted, and only then does session_generation go up. The tests make
 * single steps fail with a scripted logout route or a file that cannot be deleted. The returned
 * text, the number of logout requests and the generation show how far the sign-out got; one that
 * stops early leaves the generation alone and can be repeated.
 */
#include "app/account/sign_out.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "app/account/account_queries.h"
#include "app/account/tests/account_fixture.h"
#include "app/account/token_upkeep.h"
#include "testing/result_assertions.h"

namespace kelvra::app::account {
namespace {

using kelvra::testing::HttpRoute;

class SignOutTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    // Lets a session that survived a failed sign-out prove that it still works:
    // ensure_access_token trades "r0" for "a1".
    server.reply("POST", "/v1/auth/refresh", {200, kelvra::testing::token_response_body("a1", "r1", 3600)});
  }
  std::uint64_t generation(const AccountService& service) {
    return service.with_state([](AccountState& state) { return state.session_generation; });
  }
  std::string sign_out_text(const AccountService& service) {
    const Status status = run(sign_out(service));
    return status ? "ok" : error_of(status).user_text;
  }
  std::size_t revocations() { return server.requests_for("/v1/auth/logout").size(); }
};

TEST_F(SignOutTest, WithoutASessionNothingIsSent) {
  AccountService service = make_service();
  EXPECT_EQ(sign_out_text(service), "ok");
  // The generation goes up even though there was no session to end.
  EXPECT_EQ(generation(service), 1u);
  EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(SignOutTest, RevokedOrUnauthorizedClearsTheSession) {
  // A 401 ends the session like a 200: the server no longer accepts the token, so there is nothing
  // left to revoke.
  for (unsigned status : {200u, 401u}) {
    SCOPED_TRACE(status);
    server.reply("POST", "/v1/auth/logout", {status, "{}"});
    AccountService service = make_service();
    store_token(service, "r0");
    EXPECT_EQ(sign_out_text(service), "ok");
    EXPECT_FALSE(std::filesystem::exists(token_path(service)));
    EXPECT_EQ(generation(service), 1u);
    // The server still holds the request from the first round, so the last one is taken.
    const auto revocation = server.requests_for("/v1/auth/logout").back();
    EXPECT_EQ(revocation.body, R"({"refresh_token":"r0"})");
    EXPECT_EQ(revocation.header("Idempotency-Key")->size(), 36u);
    EXPECT_EQ(error_of(run(ensure_access_token(service))).user_text, "请先登录 Kelvra");
  }
}

TEST_F(SignOutTest, UnconfirmedRevocationKeepsTheUserSignedIn) {
  timings.account_request = 300ms;
  // Neither a 500 nor silence tells whether the token was revoked, so the file, the generation and
  // the session must stay as they were.
  const HttpRoute routes[] = {kelvra::testing::respond({500, "{}"}), HttpRoute{{}, 0, /*stall=*/true}};
  for (const HttpRoute& route : routes) {
    server.route("POST", "/v1/auth/logout", route);
    AccountService service = make_service();
    store_token(service, "r0");
    EXPECT_EQ(sign_out_text(service), "服务端撤销尚未确认，请联网后重试退出登录");
    EXPECT_EQ(stored_token(service), "r0");
    EXPECT_EQ(generation(service), 0u);
    EXPECT_EQ(value_of(run(ensure_access_token(service))), "a1");
  }
}

TEST_F(SignOutTest, FailedDeletionIsRepeatedFromMemoryForThirtySeconds) {
  server.reply("POST", "/v1/auth/logout", {200, "{}"});
  AccountService service = make_service();
  store_token(service, "r0");
  // Loaded into memory first, because the file is about to go and the revocation still needs its
  // token.
  ASSERT_TRUE(load_stored_session(service));
  std::filesystem::remove(token_path(service));
  // A folder with something in it cannot be removed as a file, so the deletion step fails.
  std::filesystem::create_directories(token_path(service) / "inside");

  EXPECT_EQ(sign_out_text(service), "无法清除安全存储中的登录状态，请重试退出登录");
  EXPECT_EQ(revocations(), 1u);
  // With the obstacle gone, the next failure cannot come from the disk.
  std::filesystem::remove_all(token_path(service));
  // Revoked again, but the deletion is answered from memory.
  EXPECT_EQ(sign_out_text(service), "无法清除安全存储中的登录状态，请重试退出登录");
  EXPECT_EQ(revocations(), 2u);
  EXPECT_EQ(generation(service), 0u);
  // One second past the thirty, the remembered failure has lapsed and the deletion is really
  // tried.
  clock.advance(31s);
  EXPECT_EQ(sign_out_text(service), "ok");
  EXPECT_EQ(revocations(), 3u);
  EXPECT_EQ(generation(service), 1u);
}

TEST_F(SignOutTest, TwoSignOutsRaiseTheGenerationByTwo) {
  server.reply("POST", "/v1/auth/logout", {200, "{}"});
  AccountService service = make_service();
  store_token(service, "r0");
  boost::asio::io_context io;
  int succeeded = 0;
  for (int i = 0; i < 2; ++i) {
    boost::asio::co_spawn(io, [&]() -> boost::asio::awaitable<void> {
      if (co_await sign_out(service)) ++succeeded;
    }, boost::asio::detached);
  }
  io.run();
  EXPECT_EQ(succeeded, 2);
  // The second sign-out finds no session left to revoke and sends nothing, yet it raises the
  // generation too, as in the test without a session.
  EXPECT_EQ(revocations(), 1u);
  EXPECT_EQ(generation(service), 2u);
}

}  // namespace
}  // namespace kelvra::app::account
