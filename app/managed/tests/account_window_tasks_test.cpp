#include "app/managed/account_window_tasks.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/account/account_messages.h"
#include "app/managed/start_prefetch_worker.h"
#include "app/managed/tests/account_window_fixture.h"

namespace kelvra::app::managed {
namespace {

TEST_F(AccountWindowTest, PollRunsOnceAtATimeAndShowsTheFreshAccount) {
  poll_account(account, *window);
  poll_account(account, *window);
  ASSERT_TRUE(drain_polls());
  EXPECT_EQ(profile_requests(), 1u);
  EXPECT_EQ(shown, std::vector<std::string>{"u1"});
  EXPECT_EQ(window->state().account_message, "");

  server.reply("GET", "/v1/me", {503, R"({"code":"DOWN","message":"down"})"});
  routes->virtual_mic_ready = routes->microphone_ready = true;
  poll_account(account, *window);
  ASSERT_TRUE(drain_polls());
  EXPECT_EQ(window->state().meeting_start_label, "账户校验失败，请重试");
  EXPECT_EQ(window->state().account_message, "DOWN: down");
}

// The service's message is outside text: its echo of the request's token,
// its length and its control and direction characters never reach the
// window as they came.
TEST_F(AccountWindowTest, TheServicesMessageReachesTheWindowClean) {
  const std::string token = "at-Zp4Qw8Lr2Nx6Vb1M";
  account->service->with_state([&](account::AccountState& state) { state.access_token = token; });
  nlohmann::json body = {{"code", "DOWN"},
                         {"message", "token " + token + "\x1b[2J\u202e" + std::string(900 * 1024, 'x')}};
  server.reply("GET", "/v1/me", {503, body.dump()});
  poll_account(account, *window);
  ASSERT_TRUE(drain_polls());
  const std::string& shown = window->state().account_message;
  EXPECT_TRUE(shown.starts_with("DOWN: token <redacted>\\u{1b}[2J\\u{202e}xxx")) << shown.substr(0, 80);
  EXPECT_TRUE(shown.ends_with("x…")) << shown.substr(shown.size() - 20);
  EXPECT_LE(shown.size(), 4 * account::server_error_characters_max);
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

  set_running(true);
  account_refresh_tick(account, *window);
  account_refresh_tick(account, *window);
  set_running(false);  // stopped before the result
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

  set_running(true);
  EXPECT_EQ(polls_after(std::chrono::seconds(60)), 2u);  // the usage refresh does it
  watch_recharge(*account);
  EXPECT_EQ(polls_after(std::chrono::seconds(1)), 3u);
  EXPECT_EQ(polls_after(std::chrono::seconds(4)), 3u);
  EXPECT_EQ(polls_after(std::chrono::seconds(1)), 4u);
  EXPECT_EQ(polls_after(std::chrono::seconds(900)), 4u);  // watch over, session running
  set_running(false);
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
  auto page = std::make_shared<session::ShownPage>();
  account->page = page;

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
  account->selected_service->set(api::ProviderKind::QwenLiveTranslate);  // a new key at once
  node_check_tick(account, *window);
  EXPECT_TRUE(account->state->node_check_in_flight);
  page->number = api::page_number(api::MainPage::Venue);  // the venue page while it runs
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
  set_running(true);
  int venue_stops = 0;
  account->venue_running = [] { return true; };
  account->stop_venue = [&] { ++venue_stops; };
  request_sign_out(account, *window);
  request_sign_out(account, *window);
  EXPECT_EQ(commands.commands.current_generation(api::MeetingDirection::Speak), 2u);
  EXPECT_EQ(commands.commands.current_generation(api::MeetingDirection::Listen), 2u);
  EXPECT_FALSE(window->state().translation_running);
  EXPECT_EQ(venue_stops, 2);
  ASSERT_TRUE(drain_until([&] { return !shown.empty(); }));
  dispatcher->run_pending();
  EXPECT_EQ(shown, std::vector<std::string>{"none"});
  EXPECT_EQ(window->state().account_message, "已退出登录");
  EXPECT_EQ(account->state->account_epoch, 3u);
}

TEST_F(AccountWindowTest, StartPrefetchFillsTheStartProfileOffTheUiThread) {
  auto start = begin_start_admission(*service);
  ASSERT_TRUE(start.ok());
  start_prefetch_worker(dispatcher, account->window, *start, false, providers::ProviderKind::DoubaoAst);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (dispatcher->pending() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE((*start)->filled().has_value());
  ASSERT_TRUE((*start)->filled()->ok());
  EXPECT_EQ(profile_requests(), 1u);
  const auto before = window->record().size();
  EXPECT_EQ(dispatcher->run_pending(), 1u);
  EXPECT_EQ(window->record().size(), before);  // the outcome is not shown
}

}  // namespace
}  // namespace kelvra::app::managed
