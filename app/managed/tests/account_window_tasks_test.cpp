#include "app/managed/account_window_tasks.h"

#include <gtest/gtest.h>

#include "app/managed/tests/managed_fixture.h"
#include "audio/playback_queue.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_dispatcher.h"

namespace kelvra::app::managed {
namespace {

using kelvra::testing::FakeMainWindow;
using kelvra::testing::ManualDispatcher;

class AccountWindowTest : public ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    server.reply("GET", "/v1/me", {200, kelvra::testing::profile_body("u1")});
    dispatcher->start();
    account->service = *service;
    account->dispatcher = dispatcher;
    account->window = api::MainWindowWeak(window);
    account->show_account = [this](api::MainWindow&, const std::optional<account::Profile>& profile) {
      shown.push_back(profile ? profile->user.id : "none");
    };
    account->clock = &clock;
    window->state().signed_in = true;
  }
  void TearDown() override {
    dispatcher->stop();
    ManagedTest::TearDown();
  }

  // Runs posted continuations until `done` holds (generous deadline).
  bool drain_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (dispatcher->run_pending() == 0) std::this_thread::yield();
    }
    return true;
  }
  bool drain_polls() { return drain_until([&] { return !account->state->account_poll_in_flight; }); }
  std::size_t profile_requests() const { return server.requests_for("/v1/me").size(); }

  std::shared_ptr<ManualDispatcher> dispatcher = std::make_shared<ManualDispatcher>();
  std::shared_ptr<FakeMainWindow> window = std::make_shared<FakeMainWindow>();
  NewSessionCommands commands = new_session_commands(8, std::make_shared<audio::PlaybackQueue>(4'800),
                                                     std::make_shared<audio::PlaybackQueue>(4'800));
  std::shared_ptr<AccountWindow> account = std::make_shared<AccountWindow>(commands.commands);
  std::vector<std::string> shown;
};

TEST_F(AccountWindowTest, PollRunsOnceAtATimeAndShowsTheFreshAccount) {
  poll_account(account, *window);
  poll_account(account, *window);
  ASSERT_TRUE(drain_polls());
  EXPECT_EQ(profile_requests(), 1u);
  EXPECT_EQ(shown, std::vector<std::string>{"u1"});
  EXPECT_EQ(window->state().account_message, "");

  server.reply("GET", "/v1/me", {503, R"({"code":"DOWN","message":"down"})"});
  poll_account(account, *window);
  ASSERT_TRUE(drain_polls());
  EXPECT_EQ(window->state().start_button_text, "账户校验失败，请重试");
  EXPECT_EQ(window->state().account_message, "DOWN: down");
}

TEST_F(AccountWindowTest, ResultAfterASignOutIsDropped) {
  poll_account(account, *window);
  request_sign_out(account, *window);
  ASSERT_TRUE(drain_polls());
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), "u1") == shown.end());
}

TEST_F(AccountWindowTest, StartupRefresh) {
  start_account_refresh_at_startup(account, *window);
  EXPECT_TRUE(window->state().account_check_pending);
  ASSERT_TRUE(drain_until([&] { return !window->state().account_check_pending; }));
  EXPECT_EQ(shown, std::vector<std::string>{"u1"});

  sign_out(*service);
  start_account_refresh_at_startup(account, *window);
  window->state().account_message = "before";
  ASSERT_TRUE(drain_until([&] { return !window->state().account_check_pending; }));
  EXPECT_EQ(window->state().account_message, "before");  // "请先登录 Kelvra" is not shown

  account->service.reset();
  start_account_refresh_at_startup(account, *window);
  EXPECT_FALSE(window->state().account_check_pending);
}

TEST_F(AccountWindowTest, SyncShowsTheStateEarlyThenTheResult) {
  sync_account(account, *window);
  EXPECT_EQ(window->state().account_message, "正在同步账户与账单…");
  ASSERT_TRUE(drain_until([&] { return shown.size() == 2; }));
  EXPECT_EQ(window->state().account_message, "");
  account->service.reset();
  sync_account(account, *window);
  EXPECT_EQ(window->state().account_message, "Kelvra 服务端尚未配置");
}

TEST_F(AccountWindowTest, UsageRefreshOnlyBesideAManagedSession) {
  window->state().live_usage_text = "1 min";
  account_refresh_tick(account, *window);
  EXPECT_EQ(window->state().live_usage_text, "");
  EXPECT_EQ(profile_requests(), 0u);

  window->state().translation_running = true;
  account_refresh_tick(account, *window);
  account_refresh_tick(account, *window);
  window->state().translation_running = false;  // stopped before the result
  ASSERT_TRUE(drain_until([&] { return !account->state->usage_refresh_in_flight; }));
  EXPECT_EQ(profile_requests(), 1u);
  EXPECT_TRUE(shown.empty());
}

TEST_F(AccountWindowTest, PollingEvery30SecondsAndEvery5AfterARecharge) {
  const auto polls_after = [&](std::chrono::seconds step) {
    clock.advance(step);
    account_poll_tick(account, *window);
    EXPECT_TRUE(drain_polls());
    return profile_requests();
  };
  EXPECT_EQ(polls_after(std::chrono::seconds(0)), 1u);
  EXPECT_EQ(polls_after(std::chrono::seconds(29)), 1u);
  EXPECT_EQ(polls_after(std::chrono::seconds(1)), 2u);

  window->state().translation_running = true;
  EXPECT_EQ(polls_after(std::chrono::seconds(60)), 2u);  // the usage refresh does it
  watch_recharge(*account);
  EXPECT_EQ(polls_after(std::chrono::seconds(1)), 3u);
  EXPECT_EQ(polls_after(std::chrono::seconds(4)), 3u);
  EXPECT_EQ(polls_after(std::chrono::seconds(1)), 4u);
  EXPECT_EQ(polls_after(std::chrono::seconds(900)), 4u);  // watch over, session running
  window->state().translation_running = false;
  EXPECT_EQ(polls_after(std::chrono::seconds(1)), 5u);
}

TEST_F(AccountWindowTest, NodeCheckKeyingAndPageSwitch) {
  server.reply("GET", "/v1/service-nodes", {200, both_nodes()});
  const auto answer_for = [](std::string node) {
    return kelvra::testing::HttpRoute{.reply = [node](const kelvra::testing::RecordedHttpRequest& request) {
                                        const bool qwen = request.target.find("provider=qwen") != std::string::npos;
                                        return HttpTestReply{200, probe_body(node, qwen ? "qwen" : "doubao")};
                                      }};
  };
  server.route("GET", "/v1/node-probe", answer_for("sg-1"));
  shanghai.route("GET", "/v1/node-probe", answer_for("cn-shanghai-1"));
  const auto checks = [&] { return server.requests_for("/v1/service-nodes").size(); };
  const auto finished = [&] { return drain_until([&] { return !account->state->node_check_in_flight; }); };

  node_check_tick(account, *window);
  EXPECT_TRUE(window->state().node_check_running);
  ASSERT_TRUE(finished());
  EXPECT_FALSE(window->state().node_check_running);
  EXPECT_FALSE(window->state().node_check_failed);
  node_check_tick(account, *window);
  EXPECT_EQ(window->state().active_node_index, 2);
  EXPECT_EQ(checks(), 1u);

  clock.advance(std::chrono::seconds(29));
  node_check_tick(account, *window);
  EXPECT_FALSE(account->state->node_check_in_flight);
  window->state().service_index = 3;  // Qwen: a new key at once
  node_check_tick(account, *window);
  EXPECT_TRUE(account->state->node_check_in_flight);
  window->state().active_page = 2;  // the venue page while it runs
  ASSERT_TRUE(finished());
  EXPECT_TRUE(window->state().node_check_running);
  EXPECT_EQ(checks(), 2u);

  sign_out(*service);
  node_check_tick(account, *window);
  EXPECT_EQ(window->state().active_node_index, 0);
  EXPECT_FALSE(window->state().node_check_running);
}

TEST_F(AccountWindowTest, SignOutStopsBothDirectionsAndOnlyTheLastResultShows) {
  server.reply("POST", "/v1/auth/logout", {200, "{}"});
  window->state().translation_running = true;
  window->state().venue_running = true;
  request_sign_out(account, *window);
  request_sign_out(account, *window);
  EXPECT_EQ(commands.commands.current_generation(api::MeetingDirection::Speak), 2u);
  EXPECT_EQ(commands.commands.current_generation(api::MeetingDirection::Listen), 2u);
  EXPECT_FALSE(window->state().translation_running);
  ASSERT_TRUE(drain_until([&] { return !shown.empty(); }));
  dispatcher->run_pending();
  EXPECT_EQ(shown, std::vector<std::string>{"none"});
  EXPECT_EQ(window->state().account_message, "已退出登录");
  EXPECT_EQ(account->state->account_epoch, 3u);
}

}  // namespace
}  // namespace kelvra::app::managed
