/*
 * Checks that a session start goes ahead only when the signed-in account has a price, a key where
 * one is needed, and enough balance. Each case signs in with its own funds, sets service, keys and
 * access mode, presses start and runs the session start, then compares the notice, the running
 * flag and the queued commands. The account sync finishes on a dispatcher that the test pumps by
 * hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/meeting/meeting_start_handler.h"
#include "app/meeting/tests/meeting_handler_fixture.h"
#include "app/managed/tests/managed_fixture.h"
#include "testing/window/manual_dispatcher.h"

namespace kelvra::app::meeting {
namespace {

using providers::ProviderKind;

// Starts against the local account service's signed-in profile: 0.1 per
// minute for Doubao and Qwen over a 60 s reserve window, so a start needs
// 100,000 micro-units.
class MeetingStartReadiness : public managed::ManagedTest, protected MeetingStartObjects {
 protected:
  // The base SetUp has to run first, because it provides the `service` used below.
  void SetUp() override {
    managed::ManagedTest::SetUp();
    start_.account = std::make_shared<managed::AccountWindow>(context_.commands);
    start_.account->service = *service;
    start_.account->dispatcher = dispatcher_;
    start_.account->window = weak_;
    start_.account->show_account = [](api::MainWindow&, const std::optional<account::Profile>&) {};
    dispatcher_->start();
    listen_ready();
  }
  // Runs the account sync's continuations until its message is gone.
  bool finish_sync() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (window_->state().account_message == "正在同步账户与账单…") {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // The sync's answer arrives from elsewhere, so an empty queue means wait, not done; the
      // deadline keeps a lost answer from hanging the test.
      if (dispatcher_->run_pending() == 0) std::this_thread::yield();
    }
    return true;
  }
  std::shared_ptr<kelvra::testing::ManualDispatcher> dispatcher_ = std::make_shared<kelvra::testing::ManualDispatcher>();
  void sign_in_with_funds(std::int64_t micro) {
    // Starts from the standard profile body and changes only the two amounts, keeping them equal.
    auto profile = nlohmann::json::parse(kelvra::testing::profile_body("u1"));
    profile["wallet"]["balance_micro"] = micro;
    profile["wallet"]["available_micro"] = micro;
    sign_in(*service, "u1", profile.dump());
  }
};

TEST_F(MeetingStartReadiness, EachBlockShowsItsReasonAndOnlyAReadyAccountStarts) {
  struct Case {
    ProviderKind service;
    bool personal;
    bool key;
    std::int64_t funds;
    const char* notice;
  };
  for (const Case& c : {
           // The first case has a key and ample funds, so only the missing price can block it. The
           // last two straddle the limit: 99,999 is one micro-unit short, 100,000 is just enough.
           // The ready case comes last because it leaves a session running.
           Case{ProviderKind::GeminiLiveTranslate, true, true, 10'000'000, "所选模型价格暂不可用"},
           Case{ProviderKind::QwenLiveTranslate, true, false, 10'000'000, "请配置个人密钥"},
           Case{ProviderKind::DoubaoAst, false, false, 99'999, "余额不足"},
           Case{ProviderKind::DoubaoAst, false, false, 100'000, ""},
       }) {
    SCOPED_TRACE(c.notice);
    sign_in_with_funds(c.funds);
    start_.service->set(c.service);
    providers::EnvProviderKeys keys;
    if (c.key) keys.doubao = keys.gemini = keys.openai = keys.qwen = "k";
    start_.personal_keys->set(keys);
    context_.settings->settings.access_mode = c.personal ? store::AccessMode::PersonalKey : store::AccessMode::Managed;
    context_.settings->settings.access_mode_user_selected = true;
    context_.start->press(*window_);
    // An old notice, so the ready case passes only if the start clears it.
    window_->state().notice_text = "old";

    begin_meeting_session(weak_, start_);

    EXPECT_EQ(window_->state().notice_text, c.notice);
    EXPECT_EQ(window_->state().managed_access, !c.personal);
    EXPECT_EQ(start_.personal_key_mode->get(), c.personal);
    const bool ready = *c.notice == '\0';
    EXPECT_EQ(window_->state().translation_running, ready);
    // Only Listen has a ready route, so a start queues one command, its stop.
    EXPECT_EQ(queued_stops().size(), ready ? 1u : 0u);
    EXPECT_EQ(context_.start->pending_starts()[1].pending, ready);
    // Too little balance: the account page says so and syncs the account.
    if (c.funds == 99'999) {
      // Finished here so that no continuation of this sync runs during the next case.
      ASSERT_TRUE(finish_sync());
    }
  }
  // Still open from the Qwen case, as the later cases do not close it.
  EXPECT_TRUE(window_->state().personal_key_editor_open);
  const std::vector<std::string>& record = window_->record();
  EXPECT_NE(std::find(record.begin(), record.end(), "account_message=余额不足，请前往网页充值"), record.end());
  EXPECT_GE(server.requests_for("/v1/me").size(), 1u);
  EXPECT_TRUE(active_record());
}

}  // namespace
}  // namespace kelvra::app::meeting
