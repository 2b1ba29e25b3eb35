/*
 * Runs Google sign-in and Google account binding from start to finish against a test server and a
 * scripted browser, after two direct checks of the PKCE values and the start body. A flow asks the
 * server for an authorization address, opens it, receives the callback on a loopback address, then
 * sends the code and the verifier to the server. Tests set the browser's query and any special
 * server reply first, run the flow, then compare the result text, the page the browser got, the
 * recorded requests and the session generation.
 */
#include <gtest/gtest.h>

#include "app/account/account_queries.h"
#include "app/account/signin/callback_server.h"
#include "app/account/signin/google_sign_in.h"
#include "app/account/signin/pkce.h"
#include "app/account/signin/tests/flow_fixture.h"
#include "testing/result_assertions.h"

namespace kelvra::app::account {
namespace {

using kelvra::testing::HttpRoute;
using kelvra::testing::HttpTestReply;
using kelvra::testing::RecordedHttpRequest;

// 32 bytes are 256 bits, which at 6 bits a character take 43 base64url characters without padding.
// A trailing "=" therefore fails both the length and the alphabet.
bool base64url_43(const std::string& text) {
  return text.size() == 43 && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
                                  std::string::npos;
}

TEST(Pkce, ChallengeIsS256OfTheVerifier) {
  // RFC 7636, appendix B.
  EXPECT_EQ(pkce_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  // Two sets are drawn so that a constant or reused state shows up as equal values.
  const PkceValues one = new_pkce_values();
  const PkceValues two = new_pkce_values();
  for (const std::string* value : {&one.state, &one.code_verifier, &one.code_challenge}) EXPECT_TRUE(base64url_43(*value));
  EXPECT_EQ(one.code_challenge, pkce_challenge(one.code_verifier));
  EXPECT_NE(one.state, two.state);
  // The state travels in the start request and the browser address, while the verifier first
  // appears in the exchange. Equal values would give the verifier away early.
  EXPECT_NE(one.state, one.code_verifier);
}

// The bodies are compared as text, so a changed key order fails even where the JSON means the
// same. Without an intent the key is left out, not written as null.
TEST(GoogleStartBody, KeysInOrderAndIntentOnlyWhenGiven) {
  EXPECT_EQ(google_start_body("s", "c", "http://127.0.0.1:5/kelvra/callback", std::nullopt),
            R"({"state":"s","code_challenge":"c","loopback_uri":"http://127.0.0.1:5/kelvra/callback"})");
  EXPECT_EQ(google_start_body("s", "c", "u", "bind_confirm"),
            R"({"state":"s","code_challenge":"c","loopback_uri":"u","intent":"bind_confirm"})");
}

class GoogleFlowTest : public FlowTest {
 protected:
  // The base setup comes first: it installs the start route that echoes state and loopback_uri,
  // without which no callback could match. The replies added here are the successful ones, and a
  // test replaces one by calling server.reply again before it runs the flow.
  void SetUp() override {
    FlowTest::SetUp();
    // a9 and r9 differ from the a0 that sign_in_directly leaves in place, so a check can tell an
    // exchanged session from a prepared one.
    server.reply("POST", "/v1/auth/exchange", {200, kelvra::testing::token_response_body("a9", "r9", 3600)});
    server.reply("POST", "/v1/auth/bind/google/confirm", {200, R"({"bound":true})"});
    server.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u1", {"sms", "google"})});
  }
  std::string sign_in(AccountService& service) {
    return text_of(run(sign_in_with_google(service, browser.opener(), cancel.receiver)));
  }
  std::string bind(AccountService& service) {
    return text_of(run(bind_google_account(service, browser.opener(), cancel.receiver)));
  }
  // at() throws when the path received too few requests, so a request that was not sent fails the
  // test here.
  nlohmann::json body_of(std::string_view path, std::size_t index = 0) {
    return nlohmann::json::parse(server.requests_for(path).at(index).body);
  }

  // Tests that loop over cases build a ScriptedBrowser per row instead, so that reply() cannot
  // come from an earlier row.
  ScriptedBrowser browser;
};

TEST_F(GoogleFlowTest, SignInTradesTheCodeWithTheVerifier) {
  AccountService service = make_service();
  browser.query = "handoff_code=" + valid_code();
  EXPECT_EQ(sign_in(service), "ok");
  EXPECT_EQ(browser.reply(), callback_page_reply("Kelvra login complete. Return to the app."));

  const auto start = server.requests_for("/v1/auth/google/start").at(0);
  // No session exists yet, so the start goes out without a token; binding sends "Bearer a0" on the
  // same path.
  EXPECT_FALSE(start.header("Authorization"));
  const auto start_body = nlohmann::json::parse(start.body);
  EXPECT_FALSE(start_body.contains("intent"));
  EXPECT_TRUE(start_body["loopback_uri"].get<std::string>().starts_with("http://127.0.0.1:"));
  const auto exchange = body_of("/v1/auth/exchange");
  // The verifier is random, so it is taken from the parsed body and put back into the expected
  // text. What this pins down is the key order and the absence of further keys.
  EXPECT_EQ(server.requests_for("/v1/auth/exchange").at(0).body,
            R"({"code_verifier":")" + exchange["code_verifier"].get<std::string>() + R"(","handoff_code":")" +
                valid_code() + R"("})");
  // Ties the two requests together: hashing the verifier sent at the exchange must give the
  // challenge sent at the start.
  EXPECT_EQ(pkce_challenge(exchange["code_verifier"].get<std::string>()), start_body["code_challenge"]);
  EXPECT_TRUE(base64url_43(start_body["state"]));
  EXPECT_EQ(browser.opened().size(), 1u);
  EXPECT_EQ(stored_token(service), "r9");
  // Adopting the tokens raises the generation from 0 to 1.
  EXPECT_EQ(generation(service), 1u);
}

TEST_F(GoogleFlowTest, SignInOutcomesReportedByGoogle) {
  struct Case {
    const char* query;
    const char* result;
    const char* page;
  };
  // The word "cancelled" alone counts as the user's cancel here; access_denied is reported as a
  // failed authorization.
  const Case cases[] = {
      {"error=cancelled", "登录已取消", "Kelvra login cancelled. Return to the app."},
      {"error=access_denied", "Google 授权失败", "Kelvra login failed. Return to the app."},
  };
  for (const Case& row : cases) {
    ScriptedBrowser scripted;
    scripted.query = row.query;
    AccountService service = make_service();
    EXPECT_EQ(text_of(run(sign_in_with_google(service, scripted.opener(), cancel.receiver))), row.result);
    EXPECT_EQ(scripted.reply(), callback_page_reply(row.page));
    // The server keeps its requests across rows, so this also covers the rows before.
    EXPECT_TRUE(server.requests_for("/v1/auth/exchange").empty());
  }
}

// The callback itself is good, yet the browser gets the failure page: the page is chosen after the
// exchange has answered. The user text joins the server's code and message with a colon.
TEST_F(GoogleFlowTest, RefusedExchangeShowsTheFailurePage) {
  server.reply("POST", "/v1/auth/exchange", {400, R"({"code":"HANDOFF_EXPIRED","message":"too late"})"});
  AccountService service = make_service();
  browser.query = "handoff_code=" + valid_code();
  EXPECT_EQ(sign_in(service), "HANDOFF_EXPIRED: too late");
  EXPECT_EQ(browser.reply(), callback_page_reply("Kelvra login failed. Return to the app."));
  EXPECT_EQ(generation(service), 0u);
}

// The signal is checked before the first step, so not even the start request is sent.
TEST_F(GoogleFlowTest, CancelledBeforeTheStartOpensNothing) {
  AccountService service = make_service();
  cancel_and_drop(std::move(cancel.sender));
  EXPECT_EQ(sign_in(service), "登录已取消");
  EXPECT_TRUE(browser.opened().empty());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(generation(service), 0u);  // no sign-out ran
}

// Once the browser is open, a cancel passes through sign-out, which raises the generation from 0
// to 1. With no refresh token held there is nothing to revoke, hence no logout request.
TEST_F(GoogleFlowTest, CancelWhileTheBrowserIsOpenSignsOut) {
  AccountService service = make_service();
  browser.before_callback = [&] {
    cancel_and_drop(std::move(cancel.sender));
    return false;
  };
  EXPECT_EQ(sign_in(service), "登录已取消");
  // Nothing was adopted: the sign-out only resets the state.
  EXPECT_EQ(generation(service), 1u);
  EXPECT_TRUE(server.requests_for("/v1/auth/logout").empty());
}

// The cancel arrives while the new token is being written, too late to prevent the adoption. The
// flow has to undo it: r9, just received, is revoked, and the generation reaches 2, one step for
// the adoption and one for the sign-out.
TEST_F(GoogleFlowTest, CancelAfterAdoptionRevokesAndClosesTheBrowserUnanswered) {
  // Declared before the service, so it outlives it; the service writes through this same object,
  // which is why a hook set after creation still runs.
  HookedSecretStore hooked;
  AccountContext hooked_context{environment, hooked, clock, timings};
  AccountService service = value_of(create_account_service(hooked_context));
  // Sends without giving up the sender, so the hook may run more than once.
  hooked.on_protect = [&] { cancel.sender.send(true); };
  browser.query = "handoff_code=" + valid_code();
  EXPECT_EQ(sign_in(service), "登录已取消");
  EXPECT_EQ(browser.reply(), "");
  ASSERT_EQ(server.requests_for("/v1/auth/logout").size(), 1u);
  EXPECT_EQ(server.requests_for("/v1/auth/logout").at(0).body, R"({"refresh_token":"r9"})");
  EXPECT_EQ(generation(service), 2u);
}

// The callback brings the code as binding_code, but the confirm request passes it on as
// handoff_code. Both requests carry the token of the signed-in account, and the stored profile
// afterwards shows the login methods served by /v1/me.
TEST_F(GoogleFlowTest, BindingConfirmsAndReadsTheProfile) {
  AccountService service = make_service();
  sign_in_directly(service);
  browser.query = "binding_code=" + valid_code();
  EXPECT_EQ(bind(service), "ok");
  EXPECT_EQ(browser.reply(), callback_page_reply("Kelvra Google binding complete. Return to the app."));
  const auto start = server.requests_for("/v1/auth/google/start").at(0);
  EXPECT_EQ(start.header("Authorization"), "Bearer a0");
  EXPECT_EQ(nlohmann::json::parse(start.body)["intent"], "bind_confirm");
  const auto confirm = server.requests_for("/v1/auth/bind/google/confirm").at(0);
  EXPECT_EQ(confirm.header("Authorization"), "Bearer a0");
  EXPECT_EQ(pkce_challenge(nlohmann::json::parse(confirm.body)["code_verifier"].get<std::string>()),
            nlohmann::json::parse(start.body)["code_challenge"]);
  EXPECT_EQ(nlohmann::json::parse(confirm.body)["handoff_code"], valid_code());
  EXPECT_EQ(stored_profile(service)->user.login_methods, (std::vector<std::string>{"sms", "google"}));
}

TEST_F(GoogleFlowTest, BindingOutcomesReportedByGoogle) {
  struct Case {
    const char* query;
    const char* result;
    const char* page;
  };
  const Case cases[] = {
      {"error=identity_conflict", "该 Google 账号已绑定到其他 Kelvra 账号，当前账号未改动",
       "This Google account is already linked to another Kelvra account."},
      {"error=reauthentication_required", "请重新登录 Kelvra 后再绑定新的登录方式",
       "Please sign in to Kelvra again before adding a sign-in method."},
      {"error=cancelled", "绑定已取消", "Kelvra Google binding cancelled. Return to the app."},
      {"error=server_error", "Google 授权失败，账号未绑定", "Kelvra Google binding failed. Return to the app."},
  };
  for (const Case& row : cases) {
    ScriptedBrowser scripted;
    scripted.query = row.query;
    AccountService service = make_service();
    sign_in_directly(service);
    EXPECT_EQ(text_of(run(bind_google_account(service, scripted.opener(), cancel.receiver))), row.result);
    EXPECT_EQ(scripted.reply(), callback_page_reply(row.page));
  }
  // Checked once after the loop, since the recorded requests of the four rows add up.
  EXPECT_TRUE(server.requests_for("/v1/auth/bind/google/confirm").empty());
}

TEST_F(GoogleFlowTest, UnconfirmedBindingClosesTheBrowserWithoutAPage) {
  // These replies are readable JSON but do not plainly say that bound is the boolean true: a
  // string "true" and an array do not count. A parser that keeps the last of two equal keys would
  // read the final case as true, and it must still be unconfirmed.
  for (const char* reply :
       {R"({"bound":false})", R"({})", R"({"bound":"true"})", R"([true])", R"({"bound":false,"bound":true})"}) {
    SCOPED_TRACE(reply);
    server.reply("POST", "/v1/auth/bind/google/confirm", {200, reply});
    ScriptedBrowser scripted;
    scripted.query = "binding_code=" + valid_code();
    AccountService service = make_service();
    sign_in_directly(service);
    EXPECT_EQ(text_of(run(bind_google_account(service, scripted.opener(), cancel.receiver))), "绑定未确认");
    EXPECT_EQ(scripted.reply(), "");
  }
  // Nested 129 deep: refused by the bounded reader before a tree is built.
  const std::string deep = R"({"bound":true,"x":)" + std::string(128, '[') + std::string(128, ']') + "}";
  // Unreadable replies get a different message from unconfirmed ones. The deep reply does contain
  // "bound":true, so its nesting is the sole reason to refuse it.
  for (const std::string& reply : {std::string("not json"), deep}) {
    server.reply("POST", "/v1/auth/bind/google/confirm", {200, reply});
    ScriptedBrowser scripted;
    scripted.query = "binding_code=" + valid_code();
    AccountService service = make_service();
    sign_in_directly(service);
    EXPECT_EQ(text_of(run(bind_google_account(service, scripted.opener(), cancel.receiver))), "服务返回的数据无效");
  }
}

TEST_F(GoogleFlowTest, AccountSwitchWhileTheBrowserIsOpenStopsTheBinding) {
  AccountService service = make_service();
  sign_in_directly(service);
  browser.query = "binding_code=" + valid_code();
  browser.before_callback = [&] {
    // Raising the generation stands for a change of account. The callback still arrives with a
    // valid code, but the flow must see that the session is no longer the one it began with and
    // stop before confirming.
    service.with_state([](AccountState& state) { ++state.session_generation; });
    return true;
  };
  EXPECT_EQ(bind(service), "账号已切换，绑定已停止");
  EXPECT_EQ(browser.reply(), "");
  EXPECT_TRUE(server.requests_for("/v1/auth/bind/google/confirm").empty());
}

TEST_F(GoogleFlowTest, BindingNeedsASignedInAccountAndAWorkingBrowser) {
  AccountService service = make_service();
  EXPECT_EQ(bind(service), "请先登录 Kelvra");
  sign_in_directly(service);
  platform::FakeUrlOpener broken([](const std::string&) -> Status {
    return fail(ErrorKind::Io, platform::browser_open_failed);
  });
  EXPECT_EQ(text_of(run(bind_google_account(service, broken, cancel.receiver))), "无法打开系统浏览器");
  // An authorization address that is not https is never handed on.
  server.reply("POST", "/v1/auth/google/start", {200, R"({"authorization_url":"file:///etc/passwd"})"});
  // This opener works, so the same message now comes from the check of the address. The empty
  // opened() list proves it, and also covers the signed-out attempt at the top.
  EXPECT_EQ(text_of(run(bind_google_account(service, browser.opener(), cancel.receiver))), "无法打开系统浏览器");
  EXPECT_TRUE(browser.opened().empty());
}

}  // namespace
}  // namespace kelvra::app::account
