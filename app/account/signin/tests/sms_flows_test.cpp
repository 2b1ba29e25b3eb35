/*
 * Runs the SMS sign-in and phone-binding flows against the test server, from sending the code to
 * verifying it. Sign-in adopts the returned tokens as a new session and then loads the profile;
 * binding needs an existing session, and reads the profile only once the service says the phone is
 * bound. The fixture installs successful replies, and a test replaces the one route it wants to
 * behave differently. Each flow takes a cancel receiver, and the session generation tells one
 * session from the next, even for the same user.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/account/account_queries.h"
#include "app/account/token_upkeep.h"
#include "app/account/signin/phone_binding.h"
#include "app/account/signin/sms_sign_in.h"
#include "app/account/signin/tests/flow_fixture.h"
#include "testing/result_assertions.h"

namespace kelvra::app::account {
namespace {

using kelvra::testing::HttpRoute;
using kelvra::testing::HttpTestReply;
using kelvra::testing::RecordedHttpRequest;

// Leaves out the resend delay on purpose: the sign-in test expects it to read as 0, whereas a
// reply without phone_masked is refused.
const std::string send_reply = R"({"challenge_id":"ch1","phone_masked":"+86 138****0000"})";
const std::string conflict = R"({"code":"IDENTITY_CONFLICT","message":"taken"})";

class SmsFlowTest : public FlowTest {
 protected:
  // The a9 and r9 tokens differ from the a0 of a direct sign-in and the a1 of a refresh, so an
  // assertion can tell which session a request used.
  void SetUp() override {
    FlowTest::SetUp();
    server.reply("POST", "/v1/auth/sms/send", {200, send_reply});
    server.reply("POST", "/v1/auth/sms/verify", {200, kelvra::testing::token_response_body("a9", "r9", 3600)});
    server.reply("POST", "/v1/auth/bind/sms/send", {200, send_reply});
    server.reply("POST", "/v1/auth/bind/sms/verify", {200, R"({"bound":true})"});
  }
  // Cancels from another thread once `path` has been asked `count` times.
  std::thread cancel_when_asked(std::string path, bool send_true = true) {
    // The sender moves into the thread, so the test must not use cancel.sender again until it
    // makes a new signal. The wait ends only once the path has been requested, so the caller has
    // to start that flow and then join the thread. A separate thread is needed because run()
    // blocks the test's own.
    return std::thread([this, path, send_true, sender = std::move(cancel.sender)]() mutable {
      while (server.requests_for(path).empty()) server.wait_for_requests(server.requests().size() + 1, 100ms);
      if (send_true) {
        cancel_and_drop(std::move(sender));
      } else {
        // Moving the sender into a local destroys it at the end of the block without a value sent;
        // the flow has to treat that as a cancellation too.
        CancelSender dropped = std::move(sender);
      }
    });
  }
};

TEST_F(SmsFlowTest, SignInSendsTheCodeAndAdoptsTheSession) {
  AccountService service = make_service();
  auto sent = run(send_sms_code(service, "+8613800000000", cancel.receiver));
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->challenge_id, "ch1");
  EXPECT_EQ(sent->resend_after_seconds, 0u);
  auto profile = run(verify_sms_code(service, "ch1", "123456", cancel.receiver));
  ASSERT_TRUE(profile) << profile.error().user_text;
  EXPECT_EQ(profile->user.id, "u1");
  EXPECT_EQ(stored_token(service), "r9");
  // Adopting a session raises the generation by one, here from 0 to 1.
  EXPECT_EQ(generation(service), 1u);

  const auto send = server.requests_for("/v1/auth/sms/send").at(0);
  EXPECT_EQ(send.body, R"({"phone":"+8613800000000"})");
  EXPECT_EQ(send.header("Idempotency-Key")->size(), 36u);
  EXPECT_FALSE(send.header("Authorization"));
  const auto verify = server.requests_for("/v1/auth/sms/verify").at(0);
  EXPECT_EQ(verify.body, R"({"challenge_id":"ch1","code":"123456"})");
  EXPECT_FALSE(verify.header("Authorization"));
  // The profile load already uses the new access token, whereas send and verify go out without
  // any.
  EXPECT_EQ(server.requests_for("/v1/me").at(0).header("Authorization"), "Bearer a9");
}

// A second send is a new request and not a repeat, so it must not share the first one's key, even
// for the same number.
TEST_F(SmsFlowTest, EachSendHasItsOwnKeyAndRepliesAreChecked) {
  AccountService service = make_service();
  ASSERT_TRUE(run(send_sms_code(service, "+8613800000000", cancel.receiver)));
  ASSERT_TRUE(run(send_sms_code(service, "+8613800000000", cancel.receiver)));
  const auto sends = server.requests_for("/v1/auth/sms/send");
  EXPECT_NE(sends.at(0).header("Idempotency-Key"), sends.at(1).header("Idempotency-Key"));

  server.reply("POST", "/v1/auth/sms/send", {200, R"({"challenge_id":"ch1"})"});
  EXPECT_EQ(text_of(run(send_sms_code(service, "+8613800000000", cancel.receiver))), "服务返回的数据无效");
  // The phone-conflict text belongs to the binding paths only.
  server.reply("POST", "/v1/auth/sms/send", {409, conflict});
  EXPECT_EQ(text_of(run(send_sms_code(service, "+8613800000000", cancel.receiver))), "IDENTITY_CONFLICT: taken");
}

TEST_F(SmsFlowTest, SignInCancelledBeforeTheStartSendsNothing) {
  AccountService service = make_service();
  // One cancellation stays visible to every later use of the same receiver, so both calls below
  // end before they reach the server.
  cancel_and_drop(std::move(cancel.sender));
  EXPECT_EQ(text_of(run(send_sms_code(service, "+8613800000000", cancel.receiver))), "登录已取消");
  EXPECT_EQ(text_of(run(verify_sms_code(service, "ch1", "123456", cancel.receiver))), "登录已取消");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(SmsFlowTest, SignInCancelledInFlightDropsTheReply) {
  for (const bool send_true : {true, false}) {
    SCOPED_TRACE(send_true);
    // The previous round moved its sender into the thread, so each round needs a fresh signal.
    cancel = make_cancel_signal();
    // The stalled route keeps the reply back, so the cancellation meets a request that is still
    // open.
    server.route("POST", "/v1/auth/sms/verify", HttpRoute{{}, 0, /*stall=*/true});
    AccountService service = make_service();
    std::thread canceller = cancel_when_asked("/v1/auth/sms/verify", send_true);
    EXPECT_EQ(text_of(run(verify_sms_code(service, "ch1", "123456", cancel.receiver))), "登录已取消");
    canceller.join();
    // Still 0: the tokens of a cancelled verification were not adopted.
    EXPECT_EQ(generation(service), 0u);
  }
}

TEST_F(SmsFlowTest, CancelDuringAdoptionSignsOutAgain) {
  HookedSecretStore hooked;
  AccountContext hooked_context{environment, hooked, clock, timings};
  AccountService service = value_of(create_account_service(hooked_context));
  // The hook fires while the new refresh token is being protected for storage, which places the
  // cancellation after the verify reply and in the middle of adoption.
  hooked.on_protect = [&] { cancel.sender.send(true); };
  EXPECT_EQ(text_of(run(verify_sms_code(service, "ch1", "123456", cancel.receiver))), "登录已取消");
  // Adopted, then revoked at the service and cleared here.
  ASSERT_EQ(server.requests_for("/v1/auth/logout").size(), 1u);
  EXPECT_EQ(server.requests_for("/v1/auth/logout").at(0).body, R"({"refresh_token":"r9"})");
  // Adoption makes it 1 and the sign-out that follows makes it 2.
  EXPECT_EQ(generation(service), 2u);
  EXPECT_TRUE(server.requests_for("/v1/me").empty());
}

TEST_F(SmsFlowTest, FailedProfileLoadKeepsTheSession) {
  // The tokens are adopted before the profile is asked for, so this failure reaches the caller but
  // leaves the session in place.
  server.reply("GET", "/v1/me", {503, R"({"code":"BUSY","message":"later"})"});
  AccountService service = make_service();
  EXPECT_EQ(text_of(run(verify_sms_code(service, "ch1", "123456", cancel.receiver))), "BUSY: later");
  EXPECT_EQ(stored_token(service), "r9");
  // Gets a9 back, where a refresh would have given a1: the adopted access token is still held and
  // valid.
  EXPECT_EQ(value_of(run(ensure_access_token(service))), "a9");
}

// The missing account and the cancellation are each found before anything is sent. Binding has its
// own cancellation text, distinct from the one for sign-in.
TEST_F(SmsFlowTest, BindingNeedsASignedInAccount) {
  AccountService service = make_service();
  EXPECT_EQ(text_of(run(send_bind_sms_code(service, "+8613800000000", cancel.receiver))), "请先登录 Kelvra");
  cancel_and_drop(std::move(cancel.sender));
  sign_in_directly(service);
  EXPECT_EQ(text_of(run(verify_bind_sms_code(service, "ch1", "123456", cancel.receiver))), "绑定已取消");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(SmsFlowTest, BindingSendsWithAFreshTokenAndConfirmsByProfile) {
  AccountService service = make_service();
  sign_in_directly(service);
  // Forces a refresh inside the flow, which is why the send below carries a1 and not a0.
  clock.advance(std::chrono::hours(2));  // the access token has expired
  ASSERT_TRUE(run(send_bind_sms_code(service, "+8613800000000", cancel.receiver)));
  auto profile = run(verify_bind_sms_code(service, "ch1", "123456", cancel.receiver));
  ASSERT_TRUE(profile) << profile.error().user_text;
  const auto send = server.requests_for("/v1/auth/bind/sms/send").at(0);
  EXPECT_EQ(send.header("Authorization"), "Bearer a1");
  EXPECT_EQ(send.body, R"({"phone":"+8613800000000"})");
  EXPECT_EQ(server.requests_for("/v1/auth/bind/sms/verify").at(0).body, R"({"challenge_id":"ch1","code":"123456"})");
  // The direct sign-in makes no request, so this one profile load belongs to the binding's
  // confirmation.
  EXPECT_EQ(server.requests_for("/v1/me").size(), 1u);
}

TEST_F(SmsFlowTest, BindingRefusalsAndUnconfirmedBinding) {
  AccountService service = make_service();
  sign_in_directly(service);
  // The same 409 body reads as "IDENTITY_CONFLICT: taken" on the sign-in path; on both binding
  // paths it becomes the text about the number being in use.
  server.reply("POST", "/v1/auth/bind/sms/send", {409, conflict});
  server.reply("POST", "/v1/auth/bind/sms/verify", {409, conflict});
  const std::string taken = "此手机号码已属于另外一个账号。请使用未注册的手机号码绑定。";
  EXPECT_EQ(text_of(run(send_bind_sms_code(service, "+8613800000000", cancel.receiver))), taken);
  EXPECT_EQ(text_of(run(verify_bind_sms_code(service, "ch1", "123456", cancel.receiver))), taken);

  // A 200 status alone does not confirm a binding. With bound false the flow stops before it loads
  // the profile.
  server.reply("POST", "/v1/auth/bind/sms/verify", {200, R"({"bound":false})"});
  EXPECT_EQ(text_of(run(verify_bind_sms_code(service, "ch1", "123456", cancel.receiver))), "绑定未确认，请重试");
  EXPECT_TRUE(server.requests_for("/v1/me").empty());
}

TEST_F(SmsFlowTest, SignOutDuringTheBindingsTokenRefreshSendsNothing) {
  AccountService service = make_service();
  sign_in_directly(service);
  clock.advance(std::chrono::hours(2));
  server.route("POST", "/v1/auth/refresh", HttpRoute{[&](const RecordedHttpRequest&) {
                 // The refresh succeeds, so the changed generation is the only reason to stop. The
                 // flow has to compare it again after the refresh, or the code would be requested
                 // for a session that has ended.
                 service.with_state([](AccountState& state) { ++state.session_generation; });
                 return HttpTestReply(200, kelvra::testing::token_response_body("a1", "r1", 3600));
               }});
  EXPECT_EQ(text_of(run(send_bind_sms_code(service, "+8613800000000", cancel.receiver))), "账号已切换，绑定已停止");
  EXPECT_TRUE(server.requests_for("/v1/auth/bind/sms/send").empty());
}

TEST_F(SmsFlowTest, BindingCancelledWhileSending) {
  AccountService service = make_service();
  sign_in_directly(service);
  // Without the stall the send could finish before the other thread cancels it.
  server.route("POST", "/v1/auth/bind/sms/send", HttpRoute{{}, 0, /*stall=*/true});
  std::thread canceller = cancel_when_asked("/v1/auth/bind/sms/send");
  EXPECT_EQ(text_of(run(send_bind_sms_code(service, "+8613800000000", cancel.receiver))), "绑定已取消");
  canceller.join();
}

TEST_F(SmsFlowTest, AccountSwitchBeforeTheConfirmationIsRefused) {
  AccountService service = make_service();
  sign_in_directly(service);
  // The profile stays the same and only the generation moves, from n to n + 2, so comparing user
  // ids would miss the switch. The service has already bound the phone, but the result must not be
  // applied to the newer session.
  server.route("POST", "/v1/auth/bind/sms/verify", HttpRoute{[&](const RecordedHttpRequest&) {
                 // A sign-out and a sign-in of the same user meanwhile.
                 service.with_state([](AccountState& state) { state.session_generation += 2; });
                 return HttpTestReply(200, R"({"bound":true})");
               }});
  EXPECT_EQ(text_of(run(verify_bind_sms_code(service, "ch1", "123456", cancel.receiver))),
            "账号已切换，绑定结果未生效");
}

}  // namespace
}  // namespace kelvra::app::account
