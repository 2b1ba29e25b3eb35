/*
 * Checks how the recharge page is opened: a link is requested from the service, kept for its user
 * until it expires, and handed to the system browser. The opener is a fake that records addresses
 * and can be told to fail. Opening also starts an account poll whose result can change the
 * window's message, so the tests wait for the poll or hold it back before they look at the
 * message.
 */
#include "app/managed/recharge_actions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/managed/tests/account_window_fixture.h"
#include "platform/fake/fake_url_opener.h"

namespace kelvra::app::managed {
namespace {

using account::RechargeLink;

const std::string intent = "rci_0123456789abcdef";

class RechargeActionsTest : public AccountWindowTest {
 protected:
  void SetUp() override {
    AccountWindowTest::SetUp();
    account->opener = opener;
  }
  std::string page() const { return server.url("localhost", "/account/recharge?intent=" + intent); }
  void serve_link(std::int64_t expires_at_ms) {
    server.reply("POST", "/v1/auth/recharge-intent",
                 {200, nlohmann::json{{"url", page()}, {"expires_at_ms", expires_at_ms}}.dump()});
  }
  std::int64_t now_ms() const { return static_cast<std::int64_t>(clock.unix_ms()); }
  std::size_t intents() const { return server.requests_for("/v1/auth/recharge-intent").size(); }
  // Waits for the poll as well as the opener, so that no late result reaches the next step. Failed
  // openings are counted too.
  bool opened(std::size_t count) {
    return drain_until([&] { return opener->opened().size() == count && !account->state->account_poll_in_flight; });
  }

  // Read at the time of each opening, so a test can change it after the fixture is built.
  bool browser_works = true;
  std::shared_ptr<platform::FakeUrlOpener> opener =
      std::make_shared<platform::FakeUrlOpener>([this](const std::string&) -> Status {
        if (browser_works) return {};
        return fail(ErrorKind::Io, platform::browser_open_failed);
      });
};

TEST_F(RechargeActionsTest, LinkIsReusedUntilItExpires) {
  serve_link(now_ms() + 60'000);
  open_recharge(account, *window);
  ASSERT_TRUE(opened(1));
  EXPECT_EQ(opener->opened().back(), page());
  EXPECT_EQ(profile_requests(), 1u);  // the account is polled too

  open_recharge(account, *window);
  ASSERT_TRUE(opened(2));
  EXPECT_EQ(intents(), 1u);

  // Exactly sixty seconds later the link counts as expired: the moment of expiry is no longer
  // valid, and a second intent is requested.
  clock.advance(std::chrono::seconds(60));
  serve_link(now_ms() + 60'000);
  open_recharge(account, *window);
  ASSERT_TRUE(opened(3));
  EXPECT_EQ(intents(), 2u);

  // A link that is already over when it arrives is not opened (with a
  // poll still running, so that its result cannot clear the message).
  clock.advance(std::chrono::seconds(61));
  serve_link(now_ms() - 1);
  account->state->account_poll_in_flight = true;
  open_recharge(account, *window);
  ASSERT_TRUE(drain_until([&] { return window->state().account_message == "充值链接已过期，请重试"; }));
  EXPECT_EQ(opener->opened().size(), 3u);
  // The third intent was requested, but its link was over by one millisecond and did not reach the
  // browser.
  EXPECT_EQ(intents(), 3u);
}

TEST_F(RechargeActionsTest, BrowserFailureOffersTheLinkAndKeepsIt) {
  browser_works = false;
  serve_link(now_ms() + 60'000);
  open_recharge(account, *window);
  ASSERT_TRUE(opened(1));
  EXPECT_EQ(window->state().recharge_url, page());
  // A browser that fails to open does not use up the link, so a retry needs no new intent.
  ASSERT_TRUE(valid_recharge_link(*account->state, "u1", clock.unix_ms()));
  // Again from the cache, at once (the poll's own result may clear the
  // message later).
  window->state().recharge_url = "";
  // With a cached link the opening happens within this call, so the message can be checked without
  // draining.
  open_recharge(account, *window);
  EXPECT_EQ(window->state().account_message, "无法打开系统浏览器；可复制链接或重试打开");
  EXPECT_EQ(window->state().recharge_url, page());
  EXPECT_EQ(intents(), 1u);
  ASSERT_TRUE(opened(2));

  // The offered address stays in the window while the link is valid and is cleared by the first
  // tick at its expiry.
  recharge_url_tick(*account, *window);
  EXPECT_EQ(window->state().recharge_url, page());
  clock.advance(std::chrono::seconds(60));
  recharge_url_tick(*account, *window);
  EXPECT_EQ(window->state().recharge_url, "");
}

TEST_F(RechargeActionsTest, OpeningNormalisesTheAddress) {
  const std::string origin = service_origin();
  // The path is replaced by that of the recharge page and the fragment dropped, while the intent
  // is kept.
  open_recharge_page(*account, *window, RechargeLink{origin + "/other?intent=" + intent + "#top", "u1", 0});
  EXPECT_EQ(opener->opened().back(), page());
  EXPECT_EQ(window->state().recharge_url, "");

  open_recharge_page(*account, *window, RechargeLink{"not an address", "u1", 0});
  EXPECT_EQ(window->state().account_message, "充值网页地址无效");
  // The count is unchanged, so the bad address did not reach the browser.
  EXPECT_EQ(opener->opened().size(), 1u);

  // A link without expiry serves its own user at any time, nobody else.
  clock.advance(std::chrono::hours(24 * 365));
  EXPECT_TRUE(valid_recharge_link(*account->state, "u1", clock.unix_ms()));
  EXPECT_FALSE(valid_recharge_link(*account->state, "u2", clock.unix_ms()));
}

TEST_F(RechargeActionsTest, SignOutForgetsTheLinkAndWithoutAServiceNothingRuns) {
  server.reply("POST", "/v1/auth/logout", {200, "{}"});
  open_recharge_page(*account, *window, RechargeLink{page(), "u1", 0});
  request_sign_out(account, *window);
  // The link is gone at once, before the sign-out's reply has been handled.
  EXPECT_FALSE(valid_recharge_link(*account->state, "u1", clock.unix_ms()));
  // Lets the sign-out finish before the service is taken away below.
  ASSERT_TRUE(drain_until([&] { return !shown.empty(); }));

  account->service.reset();
  open_recharge(account, *window);
  EXPECT_EQ(window->state().account_message, "Kelvra 服务不可用");
}

}  // namespace
}  // namespace kelvra::app::managed
