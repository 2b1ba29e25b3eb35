/*
 * Checks how a profile gets from GET /v1/me into the account state and what can stop it: an
 * incompatible version, a rejected token, a sign-out or session change during the request, or a
 * missing login method. The fixture tests sign in directly, script the /v1/me route, run a fetch,
 * and compare the result with the stored profile or the recorded requests. session_generation ties
 * them together: a reply counts only for the session that asked for it, so raising the number
 * while a request is out makes the reply void.
 */
#include "app/account/profile_fetch.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "app/account/semantic_version.h"
#include "app/account/sign_out.h"
#include "app/account/tests/signed_in_fixture.h"
#include "base/log.h"
#include "testing/result_assertions.h"

namespace kelvra::app::account {
namespace {

using kelvra::testing::HttpRoute;
using kelvra::testing::HttpTestReply;
using kelvra::testing::RecordedHttpRequest;

TEST(SemanticVersion, ParsesOnlyFullVersions) {
  // The number parts are 64-bit: 18446744073709551615 is the largest that parses, and one more is
  // refused below. A leading zero is allowed in build metadata ("007") but not in a numeric
  // pre-release part ("01").
  for (const char* text : {"0.1.0", "1.2.3-rc.1", "1.2.3+7", "1.2.3-alpha-1.0+build.007", "18446744073709551615.0.0"}) {
    EXPECT_TRUE(parse_semantic_version(text)) << text;
  }
  // Nothing is trimmed or completed: a space on either side, a "v" in front, a missing third
  // number or an empty part between dots each fail the parse.
  for (const char* text : {"0.1", "latest", "v0.1.0", " 0.1.0", "0.1.0 ", "01.1.0", "0.1.0-", "0.1.0+", "0.1.0-01",
                           "0.1.0-a..b", "0.1.0.4", "18446744073709551616.0.0", "0.1.0-rc_1", ""}) {
    EXPECT_FALSE(parse_semantic_version(text)) << text;
  }
}

TEST(SemanticVersion, OrdersByPrecedenceWithBuildMetadata) {
  // Numeric pre-release parts compare as numbers (2 before 10) and come before words, and a
  // pre-release comes before its release. Build metadata counts as well, unlike in standard
  // semantic version precedence: 0.1.0 < 0.1.0+7 < 0.1.0+10 < 0.1.0+a. That is why VersionCheck
  // refuses the minimum "0.1.0+7" for a client that passes "0.1.0".
  const char* ascending[] = {"0.1.0-1", "0.1.0-2", "0.1.0-10", "0.1.0-alpha", "0.1.0-alpha.1", "0.1.0-beta",
                             "0.1.0",   "0.1.0+7", "0.1.0+10", "0.1.0+a",     "0.1.1",         "0.2.0",
                             "1.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_TRUE(compare_versions(*parse_semantic_version(ascending[i]), *parse_semantic_version(ascending[i + 1])) < 0)
        << ascending[i] << " < " << ascending[i + 1];
  }
}

class ProfileFetchTest : public SignedInTest {
 protected:
  std::string fetch_text(const AccountService& service) {
    auto profile = run(refresh_profile(service));
    return profile ? "ok:" + profile->user.id : error_of(profile).user_text;
  }
  // Counts each request that reached the server, so a fetch repeated after a rejected token adds
  // two.
  std::size_t fetches() { return server.requests_for("/v1/me").size(); }
};

TEST_F(ProfileFetchTest, VersionCheck) {
  struct Case {
    nlohmann::json api_version;
    const char* minimum;
    const char* expected;
  };
  // The minimum is parsed before compatibility is judged. With api_version 2, "0.1" is reported as
  // invalid version data, while the well-formed "0.0.1" gets the incompatible text.
  const Case cases[] = {
      {1, "0.1.0", "ok:u1"},
      {1, "0.1.0-rc.1", "ok:u1"},
      {1, "0.2.0", "客户端版本与 Kelvra 服务不兼容，请更新客户端"},
      {1, "0.1.1", "客户端版本与 Kelvra 服务不兼容，请更新客户端"},
      {1, "1.0.0", "客户端版本与 Kelvra 服务不兼容，请更新客户端"},
      {1, "0.1.0+7", "客户端版本与 Kelvra 服务不兼容，请更新客户端"},
      {2, "0.0.1", "客户端版本与 Kelvra 服务不兼容，请更新客户端"},
      {2, "0.1", "服务版本信息无效"},
      {1, "latest", "服务版本信息无效"},
      {1, "v0.1.0", "服务版本信息无效"},
      {1, " 0.1.0", "服务版本信息无效"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.minimum);
    server.reply("GET", "/v1/me", {200, profile_with_versions(row.api_version, row.minimum)});
    AccountService service = make_service();
    // The stored id "before" differs from the "u1" in the reply, so the id found afterwards tells
    // whether the reply was stored.
    sign_in_directly(service, "before");
    EXPECT_EQ(fetch_text(service), row.expected);
    // A refused profile leaves the stored one as it was.
    EXPECT_EQ(stored_profile(service)->user.id, std::string(row.expected) == "ok:u1" ? "u1" : "before");
  }
}

TEST_F(ProfileFetchTest, RequestCarriesTokenAndProtocolOnly) {
  AccountService service = make_service();
  sign_in_directly(service);
  EXPECT_EQ(fetch_text(service), "ok:u1");
  const auto request = server.requests_for("/v1/me").at(0);
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.header("Authorization"), "Bearer a0");
  EXPECT_EQ(request.header("x-kelvra-runtime-protocol"), "1");
  // A missing header is told apart from an empty one, so this checks that no key was sent at all.
  EXPECT_FALSE(request.header("Idempotency-Key"));
  EXPECT_TRUE(request.body.empty());
}

TEST_F(ProfileFetchTest, RejectedTokenIsRefreshedAndAskedOnce) {
  std::atomic<int> seen{0};
  server.route("GET", "/v1/me", HttpRoute{[&](const RecordedHttpRequest&) {
                 // seen++ yields the old value, so only the first request is rejected. The
                 // fixture's refresh route then hands out "a1", which the second request has to
                 // carry in place of "a0".
                 if (seen++ == 0) return HttpTestReply(401, R"({"code":"UNAUTHORIZED","message":"expired"})");
                 return HttpTestReply(200, kelvra::testing::profile_body("u1"));
               }});
  AccountService service = make_service();
  sign_in_directly(service);
  // Created before the fetch so that it sees the log line. Comparing whole vectors also requires
  // that there is just one such line.
  log::Capture capture;
  EXPECT_EQ(fetch_text(service), "ok:u1");
  EXPECT_EQ(fetches(), 2u);
  EXPECT_EQ(server.requests_for("/v1/me").at(1).header("Authorization"), "Bearer a1");
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_AUTH"),
            std::vector<std::string>{"KELVRA_AUTH access_rejected retry=refresh path=/v1/me"});
}

TEST_F(ProfileFetchTest, SecondRejectionIsMappedWithoutThirdRequest) {
  // This route rejects every request, including the one with the refreshed token. The fetch must
  // then give up with the reply's own code and message instead of refreshing in a loop.
  server.reply("GET", "/v1/me", {401, R"({"code":"UNAUTHORIZED","message":"expired"})"});
  AccountService service = make_service();
  sign_in_directly(service);
  EXPECT_EQ(fetch_text(service), "UNAUTHORIZED: expired");
  EXPECT_EQ(fetches(), 2u);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(ProfileFetchTest, NewerTokenStoredMeanwhileIsKept) {
  AccountService service = make_service();
  sign_in_directly(service);
  std::atomic<int> seen{0};
  server.route("GET", "/v1/me", HttpRoute{[&](const RecordedHttpRequest&) {
                 if (seen++ == 0) {
                   // Another task has replaced the token while this one was out.
                   service.with_state([](AccountState& state) { state.access_token = "newer"; });
                   // The rejection concerns "a0", which is no longer the stored token. The second
                   // request therefore takes the stored one, and a refresh would only replace a
                   // token that nobody has rejected.
                   return HttpTestReply(401, "{}");
                 }
                 return HttpTestReply(200, kelvra::testing::profile_body("u1"));
               }});
  EXPECT_EQ(fetch_text(service), "ok:u1");
  EXPECT_EQ(server.requests_for("/v1/me").at(1).header("Authorization"), "Bearer newer");
  EXPECT_EQ(refreshes, 0);
}

TEST_F(ProfileFetchTest, RecentProfileIsReusedWithinTwoSeconds) {
  AccountService service = make_service();
  sign_in_directly(service);
  ASSERT_TRUE(run(refresh_profile(service)));
  clock.advance(1500ms);
  EXPECT_TRUE(run(fetch_recent_profile(service)));
  EXPECT_EQ(fetches(), 1u);
  // 1500 ms and 700 ms add up to 2200 ms since the first fetch, past the two seconds, so the
  // server is asked again.
  clock.advance(700ms);
  EXPECT_TRUE(run(fetch_recent_profile(service)));
  EXPECT_EQ(fetches(), 2u);

  // Never across a new session or while a sign-out is half done.
  service.with_state([](AccountState& state) { state.sign_out_incomplete = true; });
  EXPECT_FALSE(run(fetch_recent_profile(service)));
  EXPECT_EQ(fetches(), 2u);  // no token is handed out meanwhile
  service.with_state([](AccountState& state) {
    state.sign_out_incomplete = false;
    ++state.session_generation;
  });
  // The clock has not moved since the second fetch, so by age the profile could still be reused.
  // The raised generation alone forces the third request.
  EXPECT_TRUE(run(fetch_recent_profile(service)));
  EXPECT_EQ(fetches(), 3u);
}

TEST_F(ProfileFetchTest, SignOutDuringTheRequestStoresNothing) {
  AccountService service = make_service();
  sign_in_directly(service);
  server.route("GET", "/v1/me", HttpRoute{[&](const RecordedHttpRequest&) {
                 // Without a refresh token the sign-out asks nothing of this
                 // (busy) server.
                 service.with_state([](AccountState& state) { state.refresh_token.reset(); });
                 EXPECT_TRUE(kelvra::testing::run_coroutine(sign_out(service)));
                 // The sign-out has finished by now, so this valid profile arrives for a session
                 // that is gone. Storing it would bring back the profile that the sign-out
                 // cleared.
                 return HttpTestReply(200, kelvra::testing::profile_body("u1"));
               }});
  EXPECT_EQ(fetch_text(service), "登录状态已改变");
  EXPECT_FALSE(stored_profile(service));
}

TEST_F(ProfileFetchTest, BindingConfirmation) {
  struct Case {
    std::vector<std::string> methods;
    bool require_google;
    const char* expected;
  };
  // The method name is matched with its case, so "Google" does not count as "google". Without
  // require_google the list is not checked for it.
  const Case cases[] = {
      {{"sms"}, true, "Google 绑定尚未生效，请刷新账户后确认"},
      {{"Google"}, true, "Google 绑定尚未生效，请刷新账户后确认"},
      {{"sms", "google"}, true, "ok"},
      {{"sms"}, false, "ok"},
  };
  for (const Case& row : cases) {
    server.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u1", row.methods)});
    AccountService service = make_service();
    sign_in_directly(service);
    const AccountIdentity identity{"u1", generation(service)};
    auto profile = run(confirm_google_binding(service, identity, row.require_google));
    EXPECT_EQ(profile ? "ok" : error_of(profile).user_text, row.expected);
    // Stored even when Google is not among the methods yet.
    EXPECT_EQ(stored_profile(service)->user.login_methods, row.methods);
  }
}

TEST_F(ProfileFetchTest, BindingConfirmationAcrossAnAccountSwitch) {
  AccountService service = make_service();
  sign_in_directly(service);
  const AccountIdentity identity{"u1", generation(service)};
  // Switched before the request: another user is signed in.
  sign_in_directly(service, "u2");
  // sign_in_directly replaces the profile and tokens but leaves the generation alone, so the
  // session change has to be made by hand.
  service.with_state([](AccountState& state) { ++state.session_generation; });
  server.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u2")});
  EXPECT_EQ(error_of(run(confirm_google_binding(service, identity, false))).user_text, "账号已切换，绑定结果未生效");
  EXPECT_EQ(stored_profile(service)->user.id, "u2");

  // Switched while the request is out.
  sign_in_directly(service, "u1");
  // Read afresh because the generation was raised above; identity and state must agree when this
  // call starts.
  const AccountIdentity current{"u1", generation(service)};
  server.route("GET", "/v1/me", HttpRoute{[&](const RecordedHttpRequest&) {
                 // The user stays "u1" and only the generation moves. That is enough to drop the
                 // reply, and the text differs from the one for a switched account.
                 service.with_state([](AccountState& state) { ++state.session_generation; });
                 return HttpTestReply(200, kelvra::testing::profile_body("u1"));
               }});
  EXPECT_EQ(error_of(run(confirm_google_binding(service, current, false))).user_text, "登录状态已改变");
}

TEST_F(ProfileFetchTest, ReplyWithoutApiVersionIsInvalid) {
  // The rest of the body stays valid. A missing field is a malformed record and gets the general
  // text, not one of the version texts.
  auto body = nlohmann::json::parse(kelvra::testing::profile_body("u1"));
  body.erase("api_version");
  server.reply("GET", "/v1/me", {200, body.dump()});
  AccountService service = make_service();
  sign_in_directly(service);
  EXPECT_EQ(fetch_text(service), "服务返回的数据无效");
}

TEST_F(ProfileFetchTest, FetchesRunOneAtATimeAndWaitersReuse) {
  AccountService service = make_service();
  sign_in_directly(service);
  boost::asio::io_context io;
  int succeeded = 0;
  for (int i = 0; i < 3; ++i) {
    // The coroutines share one thread and start when io.run is called. One sends the request while
    // the others wait, and these then find a profile that is recent because the test clock stands
    // still. The results are detached, so the counter is what records success.
    boost::asio::co_spawn(io, [&]() -> boost::asio::awaitable<void> {
      if (co_await fetch_recent_profile(service)) ++succeeded;
    }, boost::asio::detached);
  }
  io.run();
  EXPECT_EQ(succeeded, 3);
  EXPECT_EQ(fetches(), 1u);
}

}  // namespace
}  // namespace kelvra::app::account
