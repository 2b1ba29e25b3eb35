#include <gtest/gtest.h>

#include <boost/url/parse.hpp>

#include "app/account/recharge_page_url.h"
#include "app/account/service_address.h"
#include "app/account/signin/sign_in_capabilities.h"
#include "app/account/signin/tests/flow_fixture.h"
#include "testing/result_assertions.h"

namespace kelvra::app::account {
namespace {

using kelvra::testing::HttpRoute;
using kelvra::testing::HttpTestReply;
using kelvra::testing::RecordedHttpRequest;

// Four prefix characters and sixteen letters make 20. The prefix has to match the "rci_" that
// RechargeUrlTest installs, or the link counts as having no intent.
const std::string intent_20 = "rci_" + std::string(16, 'A');

TEST(ServiceOrigin, Equality) {
  auto origin = [](const char* text) { return url_origin(boost::urls::parse_uri(text).value()); };
  EXPECT_TRUE(service_origin_eq(origin("https://a.test"), origin("HTTPS://A.test:443/x")));
  EXPECT_FALSE(service_origin_eq(origin("https://a.test"), origin("https://a.test:8443")));
  EXPECT_FALSE(service_origin_eq(origin("https://a.test"), origin("http://a.test")));
  // A mailto address has no host to form an origin from, and such an origin is unequal even to
  // itself.
  EXPECT_FALSE(service_origin_eq(origin("mailto:x@a.test"), origin("mailto:x@a.test")));
}

class RechargeUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(api::replace_service_origins({"https://pay.test", "https://pay.test", "rci_"}));
  }
  // The origins are set through a free function and outlive the fixture object, so the built-in
  // ones must come back before another test runs.
  void TearDown() override { ASSERT_TRUE(api::replace_service_origins(api::built_in_service_origins())); }

  // Folds both outcomes into one string, the accepted address or the error's user text, so that a
  // table row needs a single expected column.
  std::string check(const std::string& link, const char* base, bool intent_required) {
    auto checked = recharge_page_url(link, boost::urls::parse_uri(base).value(), intent_required);
    return checked ? *checked : error_of(checked).user_text;
  }
};

TEST_F(RechargeUrlTest, AddressRules) {
  const std::string invalid = "充值网页地址无效";
  const std::string missing = "充值链接缺少账号来源，请重试";
  const std::string base = "https://pay.test/account/recharge";
  struct Row {
    std::string link;
    // True demands a well-formed intent, false demands that there is none: the bare page passes
    // only with false, and the page with an intent only with true.
    bool intent_required;
    std::string expected;
  };
  const Row rows[] = {
      {base + "?intent=" + intent_20, true, base + "?intent=" + intent_20},
      {"HTTPS://PAY.test:443/account/recharge?intent=" + intent_20, true, base + "?intent=" + intent_20},
      {base + "?intent=" + intent_20 + "&x=1", true, invalid},
      {base + "?intent=" + intent_20 + "#top", true, invalid},
      {"https://me@pay.test/account/recharge?intent=" + intent_20, true, invalid},
      {"https://other.test/account/recharge?intent=" + intent_20, true, invalid},
      {"https://pay.test:8443/account/recharge?intent=" + intent_20, true, invalid},
      {base + "/?intent=" + intent_20, true, invalid},
      {base + "?intent=" + intent_20 + "&intent=" + intent_20, true, invalid},
      {"http://pay.test/account/recharge", false, invalid},
      {"not a url", false, invalid},
      {base + "?intent=" + intent_20.substr(1), true, missing},
      {base + "?intent=rci_" + std::string(125, 'a'), true, missing},
      {base + "?intent=rci_" + std::string(124, 'a'), true, base + "?intent=rci_" + std::string(124, 'a')},
      {base + "?intent=xyz_" + std::string(16, 'A'), true, missing},
      {base + "?intent=rci_" + std::string(15, 'A') + ".", true, missing},
      {base, true, missing},
      {base + "?intent=" + intent_20, false, invalid},
      {base, false, base},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(check(row.link, "https://pay.test", row.intent_required), row.expected) << row.link;
  }
  // Plain http passes when the base itself is a loopback address written as a number, with or
  // without a trailing slash on the base.
  EXPECT_EQ(check("http://127.0.0.1:9/account/recharge", "http://127.0.0.1:9", false),
            "http://127.0.0.1:9/account/recharge");
  EXPECT_EQ(check("http://[::1]:9/account/recharge", "http://[::1]:9/", false), "http://[::1]:9/account/recharge");
  // The name localhost does not count as loopback here, even though link and base agree.
  EXPECT_EQ(check("http://localhost:9/account/recharge", "http://localhost:9", false), invalid);
}

class RechargeLinkTest : public FlowTest {
 protected:
  std::string page() { return server.url("localhost", "/account/recharge"); }
};

TEST_F(RechargeLinkTest, SignedInGetsTheIntentLink) {
  AccountService service = make_service();
  sign_in_directly(service);
  const std::string link = page() + "?intent=" + intent_20;
  server.reply("POST", "/v1/auth/recharge-intent",
               {200, nlohmann::json{{"url", link}, {"expires_at_ms", 1'700'000'900'000}}.dump()});
  auto created = run(create_recharge_link(service));
  ASSERT_TRUE(created) << created.error().user_text;
  // The account id comes from the signed-in profile, not from the reply, which carries just the
  // address and the expiry.
  EXPECT_EQ(*created, (RechargeLink{link, "u1", 1'700'000'900'000}));
  const auto request = server.requests_for("/v1/auth/recharge-intent").at(0);
  EXPECT_EQ(request.header("Authorization"), "Bearer a0");
  EXPECT_FALSE(request.header("Idempotency-Key"));
  EXPECT_TRUE(request.body.empty());

  // A 200 reply is still put through the address rules: a signed-in account needs an intent, so
  // the bare page is refused.
  server.reply("POST", "/v1/auth/recharge-intent", {200, nlohmann::json{{"url", page()}}.dump()});
  EXPECT_EQ(text_of(run(create_recharge_link(service))), "充值链接缺少账号来源，请重试");
}

TEST_F(RechargeLinkTest, WithoutASessionThePlainPage) {
  AccountService service = make_service();
  auto created = run(create_recharge_link(service));
  ASSERT_TRUE(created) << created.error().user_text;
  EXPECT_EQ(*created, (RechargeLink{page(), "", 0}));
  // With no session the link is built locally, with an empty account id and an expiry of 0.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(RechargeLinkTest, SignedInAndUnreachableGivesTheFailure) {
  AccountService service = make_service();
  sign_in_directly(service);
  // Ten dropped attempts would outlast a retry or two, so the single recorded request below shows
  // that the flow gives up after one and does not fall back to the plain page.
  server.route("POST", "/v1/auth/recharge-intent", kelvra::testing::respond({200, "{}"}, /*drop_first=*/10));
  EXPECT_EQ(text_of(run(create_recharge_link(service))), "Kelvra 服务端不可达");
  EXPECT_EQ(server.requests_for("/v1/auth/recharge-intent").size(), 1u);
}

TEST_F(RechargeLinkTest, AccountSwitchedMeanwhile) {
  AccountService service = make_service();
  sign_in_directly(service);
  // The reply itself is valid. The refusal comes from the profile vanishing while the request was
  // open, since the link would belong to an account that is no longer current.
  server.route("POST", "/v1/auth/recharge-intent", HttpRoute{[&](const RecordedHttpRequest&) {
                 service.with_state([](AccountState& state) { state.profile.reset(); });
                 return HttpTestReply(200, nlohmann::json{{"url", page() + "?intent=" + intent_20}}.dump());
               }});
  EXPECT_EQ(text_of(run(create_recharge_link(service))), "账号已切换，请重试");
}

TEST_F(RechargeLinkTest, SignedInMeanwhileKeepsTheFailure) {
  AccountService service = make_service();
  // A stored refresh token is enough for the flow to ask the service, although no profile is
  // loaded when it starts.
  store_token(service, "r0");
  server.route("POST", "/v1/auth/recharge-intent", HttpRoute{[&](const RecordedHttpRequest&) {
                 // A profile appearing during the request must not turn the service's 500 into the
                 // account-switched text.
                 service.with_state([](AccountState& state) { state.profile = profile_for("u2"); });
                 return HttpTestReply(500, "{}");
               }});
  EXPECT_EQ(text_of(run(create_recharge_link(service))), "服务请求失败：500 Internal Server Error");
}

TEST_F(RechargeLinkTest, Capabilities) {
  AccountService service = make_service();
  server.reply("GET", "/v1/auth/capabilities", {200, R"({"google":false,"sms":true})"});
  auto capabilities = run(fetch_sign_in_capabilities(service));
  ASSERT_TRUE(capabilities);
  EXPECT_EQ(*capabilities, (AuthCapabilities{false, true}));
  const auto request = server.requests_for("/v1/auth/capabilities").at(0);
  EXPECT_FALSE(request.header("Authorization"));
  EXPECT_FALSE(request.header("Idempotency-Key"));

  // Valid JSON of the wrong shape, a string in place of an object, is reported as invalid data.
  server.reply("GET", "/v1/auth/capabilities", {200, R"("google")"});
  EXPECT_EQ(text_of(run(fetch_sign_in_capabilities(service))), "服务返回的数据无效");
  server.route("GET", "/v1/auth/capabilities", kelvra::testing::respond({200, "{}"}, /*drop_first=*/10));
  // Two earlier requests to this path are already recorded, so the check compares against a count
  // taken just before the call.
  const std::size_t before = server.requests_for("/v1/auth/capabilities").size();
  EXPECT_EQ(text_of(run(fetch_sign_in_capabilities(service))), "Kelvra 服务端不可达");
  EXPECT_EQ(server.requests_for("/v1/auth/capabilities").size(), before + 1);
}

}  // namespace
}  // namespace kelvra::app::account
