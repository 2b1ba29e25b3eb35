/*
 * Drives the window's sign-in and account-linking actions against a scripted server and browser.
 * An action sets its pending flag and message at once, its request runs as a task, and the task's
 * result waits in the dispatcher until the test drains it. Several tests use that gap: they
 * cancel, sign out or raise the epoch while a result is under way, then check that the late result
 * is dropped or its session revoked. SetUp gives the common endpoints successful replies, which a
 * test replaces by registering the same path again.
 */
#include "app/managed/sign_in_actions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/account/account_queries.h"
#include "app/account/signin/tests/flow_fixture.h"
#include "app/managed/tests/account_window_fixture.h"

namespace kelvra::app::managed {
namespace {

using kelvra::testing::HttpRoute;

std::string send_reply(std::uint64_t expires, std::uint64_t resend, const std::string& state = "",
                       const std::string& phone = "+86 138****0000") {
  nlohmann::json body = {{"challenge_id", "ch1"},
                         {"phone_masked", phone},
                         {"expires_in_seconds", expires},
                         {"resend_after_seconds", resend}};
  // The field is left out altogether when state is empty, so the default body has no send_state.
  if (!state.empty()) body["send_state"] = state;
  return body.dump();
}

class SignInActionsTest : public AccountWindowTest {
 protected:
  void SetUp() override {
    AccountWindowTest::SetUp();
    server.reply("POST", "/v1/auth/sms/send", {200, send_reply(300, 60)});
    server.reply("POST", "/v1/auth/sms/verify", {200, kelvra::testing::token_response_body("a9", "r9", 3600)});
    server.reply("POST", "/v1/auth/bind/sms/send", {200, send_reply(300, 60)});
    server.reply("POST", "/v1/auth/bind/sms/verify", {200, R"({"bound":true})"});
    server.reply("POST", "/v1/auth/logout", {200, "{}"});
    server.reply("POST", "/v1/auth/exchange", {200, kelvra::testing::token_response_body("a9", "r9", 3600)});
    server.route("POST", "/v1/auth/google/start", HttpRoute{[](const auto& request) {
                   const auto body = nlohmann::json::parse(request.body);
                   // The address is built from the request's own state and loopback_uri, so the
                   // browser's callback belongs to this very attempt. The request parameter is
                   // auto, which makes body a dependent type and the template keyword necessary.
                   const std::string address = kelvra::testing::fake_authorization_address(
                       body["state"].template get<std::string>(), body["loopback_uri"].template get<std::string>());
                   return HttpTestReply(200, nlohmann::json{{"authorization_url", address}}.dump());
                 }});
    browser.query = "handoff_code=" + std::string(40, 'k') + "-_9";
    // The fixture owns browser as a member, so the deleter does nothing; the default one would
    // delete an object that was not allocated on its own.
    account->opener = std::shared_ptr<platform::UrlOpener>(&browser.opener(), [](platform::UrlOpener*) {});
    account->state->sign_in.sms_offered = true;
  }

  void sign_out_here() {
    sign_out(*service);
    // The service's session and the window's signed_in mark are separate, and both must say signed
    // out before a test starts.
    account->shown->signed_in = false;
  }
  bool signed_in_here() const { return account::account_snapshot(*service).has_value(); }
  bool sms_done() {
    return drain_until([&] { return !window->state().sms_pending; });
  }
  // Waits until a task's result is queued, without applying it.
  bool result_queued() {
    // Unlike drain_until, this leaves the result in the queue, so a test can act between a task's
    // end and its effect on the window. After 20 real seconds it returns false, and the caller's
    // ASSERT fails instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (dispatcher->pending() == 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }
  // Puts a challenge in place as if a code had been sent, so a test can go straight to verifying.
  // The member pointer picks the sign-in or the link slot; "ch1" is the id that send_reply also
  // gives.
  void keep_challenge(std::optional<std::string> WindowAccountState::*slot) {
    std::lock_guard lock(account->state->slots_mutex);
    // shared_ptr has no ->* operator, hence the raw pointer.
    account->state.get()->*slot = "ch1";
  }

  account::ScriptedBrowser browser;
  std::string phone = "138 0013-8000";  // as typed
};

TEST_F(SignInActionsTest, SmsSignInSendsThenVerifies) {
  sign_out_here();
  phone = "12";
  send_sign_in_code(account, *window, "+86", phone);
  EXPECT_EQ(window->state().sms_message, "请输入有效的手机号");
  EXPECT_FALSE(window->state().sms_pending);

  phone = "138 0013-8000";
  send_sign_in_code(account, *window, "+86", phone);
  EXPECT_TRUE(window->state().sms_pending);
  EXPECT_EQ(window->state().sms_message, "正在发送验证码…");
  send_sign_in_code(account, *window, "+86", phone);  // one at a time
  ASSERT_TRUE(sms_done());
  // One request in all: "12" was refused before sending, and the second press was ignored while
  // the first was pending.
  ASSERT_EQ(server.requests_for("/v1/auth/sms/send").size(), 1u);
  // The space and the dash are dropped and the country code is put in front: "138 0013-8000"
  // becomes +8613800138000.
  EXPECT_EQ(server.requests_for("/v1/auth/sms/send")[0].body, R"({"phone":"+8613800138000"})");
  EXPECT_EQ(window->state().sms_message, "验证码已发送至 +86 138****0000，5 分钟内有效");
  EXPECT_EQ(window->state().sms_resend_seconds, 60);

  // Five digits are refused locally, and the challenge stays usable for the next try.
  verify_sign_in_code(account, *window, "12345");
  EXPECT_EQ(window->state().sms_message, "请输入 6 位数字验证码");
  window->state().sign_in_dialog_open = true;
  // The spaces around the code are trimmed, as the request body below shows.
  verify_sign_in_code(account, *window, " 123456 ");
  EXPECT_EQ(window->state().sms_message, "正在验证…");
  ASSERT_TRUE(sms_done());
  EXPECT_EQ(server.requests_for("/v1/auth/sms/verify").at(0).body, R"({"challenge_id":"ch1","code":"123456"})");
  EXPECT_EQ(shown, std::vector<std::string>{"u1"});
  EXPECT_EQ(window->state().account_message, "登录成功");
  EXPECT_EQ(window->state().sms_message, "");
  EXPECT_FALSE(window->state().sign_in_dialog_open);
  // Success uses up the challenge.
  EXPECT_FALSE(account->state->sign_in_challenge);
}

TEST_F(SignInActionsTest, CodeSentTexts) {
  struct Case {
    std::string reply;
    std::string message;
    int resend;
  };
  // A lifetime of 59 seconds reads as 1 minute, not 0. A resend delay of 4000 seconds is capped at
  // 3600 for the countdown, though the unknown-state text still names 4000. In the last case the
  // newline and the two invisible characters must come out as visible escapes, so a reply cannot
  // reorder or break the line shown.
  const Case cases[] = {
      {send_reply(59, 4000), "验证码已发送至 +86 138****0000，1 分钟内有效", 3600},
      {send_reply(600, 4000, "unknown"), "发送状态未知；若已收到验证码可直接输入，否则 4000 秒后重试", 3600},
      // The service's words in their safe form.
      {send_reply(59, 4000, "", "+86 1\u202e38\n**\u2065"), "验证码已发送至 +86 1\\u{202e}38\\n**\\u{2065}，1 分钟内有效",
       3600},
  };
  for (const auto& c : cases) {
    server.reply("POST", "/v1/auth/sms/send", {200, c.reply});
    send_sign_in_code(account, *window, "+86", phone);
    ASSERT_TRUE(sms_done());
    EXPECT_EQ(window->state().sms_message, c.message);
    EXPECT_EQ(window->state().sms_resend_seconds, c.resend);
  }
  server.reply("POST", "/v1/auth/bind/sms/send", {200, send_reply(120, 30)});
  send_link_code(account, *window, "+86", phone);
  ASSERT_TRUE(sms_done());
  EXPECT_EQ(window->state().sms_message, "绑定验证码已发送至 +86 138****0000，2 分钟内有效");
}

TEST_F(SignInActionsTest, CancelledSignInThatCompletesIsRevoked) {
  sign_out_here();
  keep_challenge(&WindowAccountState::sign_in_challenge);
  verify_sign_in_code(account, *window, "123456");
  // The service is signed in by now, but the window has not heard of it; the cancel below falls
  // into exactly this gap.
  ASSERT_TRUE(result_queued());
  ASSERT_TRUE(signed_in_here());
  cancel_sign_in(account, *window);
  verify_sign_in_code(account, *window, "123456");  // still pending until the result is in
  EXPECT_EQ(server.requests_for("/v1/auth/sms/verify").size(), 1u);

  // Applying the queued result finds the cancel and starts the revocation, which posts a result of
  // its own. That is why one more post is run before the session is checked.
  ASSERT_TRUE(sms_done());
  EXPECT_EQ(window->state().sms_message, "登录已取消");
  ASSERT_TRUE(run_posts(1));  // the revocation's own result
  EXPECT_FALSE(signed_in_here());
  EXPECT_EQ(server.requests_for("/v1/auth/logout").size(), 1u);
  EXPECT_TRUE(shown.empty());
}

TEST_F(SignInActionsTest, BrowserSignInAfterASignOutIsVoid) {
  sign_out_here();
  // Atomic because the test sets it while the browser's callback spins on it in another thread.
  std::atomic<bool> signed_out = false;
  browser.before_callback = [&] {
    while (!signed_out) std::this_thread::yield();
    return true;
  };
  sign_in_with_browser(account, *window);
  EXPECT_TRUE(window->state().browser_sign_in_pending);
  EXPECT_EQ(window->state().account_message, "正在等待系统浏览器授权…");
  request_sign_out(account, *window);
  ASSERT_TRUE(drain_until([&] { return !shown.empty(); }));
  // Released only after the sign-out has reached the window, so the browser's callback is certain
  // to come later.
  signed_out = true;
  ASSERT_TRUE(drain_until([&] { return !window->state().browser_sign_in_pending; }));
  ASSERT_TRUE(run_posts(1));  // the revocation's own result
  EXPECT_FALSE(signed_in_here());
  EXPECT_EQ(server.requests_for("/v1/auth/logout").size(), 1u);
  EXPECT_EQ(window->state().account_message, "已退出登录");
  // The sign-out has already added an entry to shown, so the check is for the absence of u1, not
  // for an empty list.
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), "u1") == shown.end());
}

TEST_F(SignInActionsTest, PrepareSetsTheOfferedMethods) {
  server.reply("GET", "/v1/auth/capabilities", {200, R"({"google":false,"sms":true})"});
  // Both flags start opposite to the reply, so each check below needs a real change.
  account->state->sign_in.sms_offered = false;
  window->state().google_sign_in_available = true;
  open_phone_link(account, *window);
  EXPECT_EQ(window->state().sign_in_dialog_mode, 2);
  EXPECT_TRUE(window->state().sign_in_dialog_open);
  EXPECT_EQ(window->state().settings_page, 3);
  ASSERT_TRUE(drain_until([&] { return window->state().sms_sign_in_available; }));
  EXPECT_FALSE(window->state().google_sign_in_available);

  // A result from before a sign-out changes nothing.
  server.reply("GET", "/v1/auth/capabilities", {200, R"({"google":true,"sms":false})"});
  prepare_sign_in(account, *window);
  // Raising the epoch stands in for a sign-out. It has to come after the task has started and
  // before its result is run; the reply offers no SMS, so a flag still true shows that the result
  // was dropped.
  ++account->state->account_epoch;
  ASSERT_TRUE(result_queued());
  dispatcher->run_pending();
  EXPECT_TRUE(window->state().sms_sign_in_available);
}

TEST_F(SignInActionsTest, LinkCancelDropsTheLaterResult) {
  // The send stalls, so it is still in flight when the link is cancelled.
  server.route("POST", "/v1/auth/bind/sms/send", HttpRoute{{}, 0, /*stall=*/true});
  window->state().account_message = "before";
  cancel_account_link(account, *window);
  EXPECT_EQ(window->state().account_message, "before");  // nothing was pending

  send_link_code(account, *window, "+86", phone);
  ASSERT_TRUE(server.wait_for_requests(server.requests().size() + 1, std::chrono::seconds(20)));
  cancel_account_link(account, *window);
  // The cancel clears the flag itself, without waiting for the task's result.
  EXPECT_FALSE(window->state().sms_pending);
  EXPECT_EQ(window->state().account_message, "绑定已取消");
  ASSERT_TRUE(result_queued());
  dispatcher->run_pending();
  // The dropped result writes neither a message nor a challenge, so the text from the start of the
  // send is still there.
  EXPECT_EQ(window->state().sms_message, "正在发送验证码…");
  EXPECT_FALSE(account->state->link_challenge);
}

TEST_F(SignInActionsTest, PhoneAndGoogleLinking) {
  keep_challenge(&WindowAccountState::link_challenge);
  window->state().sign_in_dialog_open = true;
  window->state().sign_in_dialog_mode = 2;
  confirm_phone_link(account, *window, "654321");
  EXPECT_EQ(window->state().sms_message, "正在绑定…");
  ASSERT_TRUE(sms_done());
  EXPECT_EQ(window->state().account_message, "已绑定手机号");
  EXPECT_EQ(window->state().sign_in_dialog_mode, 0);
  EXPECT_FALSE(window->state().sign_in_dialog_open);
  EXPECT_EQ(shown, std::vector<std::string>{"u1"});
  // The first link used up the challenge, so the same code now asks for a new one to be sent.
  confirm_phone_link(account, *window, "654321");
  EXPECT_EQ(window->state().sms_message, "请先获取验证码");

  server.reply("POST", "/v1/auth/bind/google/confirm", {200, R"({"bound":true})"});
  server.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u1", {"sms", "google"})});
  // Linking comes back with a binding_code, where the sign-in set in SetUp gets a handoff_code.
  browser.query = "binding_code=" + std::string(40, 'k') + "-_9";
  link_google_account(account, *window);
  EXPECT_TRUE(window->state().google_link_pending);
  EXPECT_EQ(window->state().sign_in_dialog_mode, 1);
  ASSERT_TRUE(drain_until([&] { return !window->state().google_link_pending; }));
  EXPECT_EQ(window->state().account_message, "已绑定 Google 账号");
  EXPECT_FALSE(window->state().sign_in_dialog_open);
}

TEST_F(SignInActionsTest, WithoutAService) {
  account->service.reset();
  send_sign_in_code(account, *window, "+86", phone);
  EXPECT_EQ(window->state().sms_message, "Kelvra 服务不可用");
  // Cleared so that the same text below can only come from the second call.
  window->state().sms_message = "";
  confirm_phone_link(account, *window, "123456");
  EXPECT_EQ(window->state().sms_message, "Kelvra 服务不可用");
  account->state->sign_in.browser_pending = true;  // tested after the service
  sign_in_with_browser(account, *window);
  EXPECT_EQ(window->state().account_message, "Kelvra 服务不可用");
  prepare_sign_in(account, *window);
  // With no service, prepare_sign_in queues nothing, and neither did the calls before it.
  EXPECT_EQ(dispatcher->pending(), 0u);
}

}  // namespace
}  // namespace kelvra::app::managed
