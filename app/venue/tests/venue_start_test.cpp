/*
 * Presses the venue's start button through the window callback and reads what came of it from the
 * view state, the values shown in the window and the worker's state. Seven cases arrange a reason
 * to refuse, and each checks that no run or record was opened. The last two let a run begin
 * against a fake connection chosen before the press, and wait wherever the result arrives later
 * from the worker. Counters replace the account and meeting requests, so a case can tell what a
 * press asked for.
 */
#include <gtest/gtest.h>

#include "app/venue/tests/venue_controller_fixture.h"
#include "app/meeting/meeting_start.h"
#include "app/venue/venue_start.h"
#include "engine/failure_reason.h"
#include "providers/provider_failure_texts.h"

namespace kelvra::app::venue {
namespace {

using audio_routing::DevicePreference;

using namespace std::chrono_literals;
using testing::VenueControllerTest;

class VenueStart : public VenueControllerTest {
 protected:
  void SetUp() override {
    requests.poll_account = [this] { ++polls; };
    requests.sync_account = [this] { ++syncs; };
    // The account page opens through the window, which syncs on its own.
    window->on_sync_account([this] { ++syncs; });
    requests.stop_meeting = [this] { ++meeting_stops; };
    // The venue's meeting requests act on the same object that a test presses, so a meeting start
    // made by a test is the one the venue start finds.
    requests.meeting = meeting::meeting_actions(meeting_start);
  }
  void press_start() { callbacks().start_venue.invoke(); }
  // Nothing reached the worker and no record was opened.
  void expect_no_run() {
    // The first run of a test gets generation 1, so 0 shows that none has begun.
    EXPECT_EQ(venue_state().run_generation, 0u);
    EXPECT_FALSE(view().record_id.has_value());
    EXPECT_FALSE(shown().venue_starting);
  }

  int polls = 0;
  int syncs = 0;
  int meeting_stops = 0;
  std::shared_ptr<meeting::MeetingStart> meeting_start = std::make_shared<meeting::MeetingStart>();
};

TEST_F(VenueStart, NothingHappensWhileAudioIsBeingSetUpOrTheAccountIsMissing) {
  open_history();
  spawn_with_catalog();
  // While audio is held the press returns before it asks for an account poll, which is why the
  // counter is still 0 below.
  audio_held = true;
  press_start();
  audio_held = false;
  EXPECT_EQ(polls, 0);
  expect_no_run();

  signed_in = false;
  press_start();
  signed_in = true;
  profile.reset();
  press_start();
  // One poll for the signed-out press and one for the press without a profile; the held press
  // added none.
  EXPECT_EQ(polls, 2);
  expect_no_run();
  EXPECT_EQ(view().notice, "");
  // An empty record means the presses wrote nothing to the window at all. The front element is
  // read only when the check fails, and then there is one.
  EXPECT_TRUE(window->record().empty()) << window->record().front();
}

TEST_F(VenueStart, TheAccountsReadinessRefusesWithItsTextAndHelp) {
  open_history();
  spawn_with_catalog();
  profile->model_prices.erase("doubao");
  press_start();
  EXPECT_EQ(view().notice, "所选模型价格暂不可用");
  EXPECT_TRUE(shown().managed_access);

  // The new profile brings the erased price back; otherwise the price refusal could come first and
  // hide the balance check.
  profile = testing::funded_profile();
  profile->wallet.balance_micro = profile->wallet.available_micro = 99'999;
  press_start();
  EXPECT_EQ(view().notice, "余额不足");
  // Two presses but one call: the missing price did not open the account page, the low balance
  // did.
  EXPECT_EQ(calls_of("open_account_settings"), 1u);
  EXPECT_EQ(shown().account_message, "余额不足，请前往网页充值");
  EXPECT_EQ(syncs, 2);  // the account page opened signed in syncs as well
  expect_no_run();
}

TEST_F(VenueStart, ABlockerStopsTheStartAfterTheMeetingWasStopped) {
  open_history();
  spawn_with_catalog();
  use_personal_keys(true);
  // Personal mode with an empty key set is the blocker here. The meeting is started first, so the
  // case shows that it is stopped even though the venue start is refused afterwards.
  keys->set({});
  meeting_start->press(*window);
  press_start();
  EXPECT_EQ(meeting_stops, 1);
  EXPECT_FALSE(shown().translation_running);
  EXPECT_TRUE(personal_mode->get());
  EXPECT_FALSE(shown().managed_access);
  EXPECT_EQ(view().notice, "请配置当前服务的 API Key");
  expect_no_run();
}

TEST_F(VenueStart, ManagedAccessNeedsAFreshTokenAndARelay) {
  open_history();
  spawn_with_catalog();
  access->token.reset();
  press_start();
  EXPECT_EQ(view().notice, "正在同步账户，请稍后重试");
  EXPECT_EQ(syncs, 1);

  // With the token back, the press gets past the token check and reaches the relay address, whose
  // own error text becomes the notice.
  access->token = "managed-token";
  access->relay_url = fail(ErrorKind::InvalidInput, "服务地址无效");
  press_start();
  EXPECT_EQ(view().notice, "服务地址无效");
  expect_no_run();
}

TEST_F(VenueStart, SecretsInAProviderFailureAreMasked) {
  open_history();
  spawn_with_catalog();
  use_personal_keys(true);
  provider_failure = "rejected doubao-secret-key; key=abc";
  press_start();
  // The key is replaced as a whole word, while after "key=" only the value goes and the label
  // stays readable.
  EXPECT_EQ(view().notice, "rejected <redacted>; key=<redacted>");
  expect_no_run();
}

// A provider's fixed refusal reads as its reason, as the meeting's does.
TEST_F(VenueStart, AProvidersFixedRefusalReadsAsItsReason) {
  open_history();
  spawn_with_catalog();
  use_personal_keys(true);
  provider_failure = std::string(providers::endpoint_override_insecure_text);
  press_start();
  EXPECT_EQ(view().notice, engine::failure_reason_text(engine::FailureReason::EndpointInvalid));
  expect_no_run();
}

// All that differs from a start that works is the missing open_history call: a start is refused
// rather than run without a record.
TEST_F(VenueStart, WithoutHistoryNoRunIsStarted) {
  spawn_with_catalog();
  press_start();
  EXPECT_EQ(view().notice, "会场历史记录不可用，请先修复本机存储");
  expect_no_run();
}

TEST_F(VenueStart, AManagedRunConnectsThroughTheRelayAndKeepsTheTokenOutOfItsFailure) {
  open_history();
  spawn_with_catalog();
  // The error text carries the token on purpose, so that the masking can be checked once the run
  // has failed. It must be set before the press, which may connect at once.
  next_connect = kelvra::testing::FakeConnect{
      providers::ProviderError::network("relay refused the session of managed-token"), false, 0ms, {}};
  // Text left from before proves that the press clears the notice, since an empty notice alone
  // could mean it was never set.
  view().notice = "an earlier notice";
  press_start();
  EXPECT_EQ(view().notice, "");
  // The refused connect may fail the run before the press returns: what the
  // press showed is read from the window's record, not from its state now.
  EXPECT_TRUE(wrote("venue_starting=true")) << ::testing::PrintToString(window->record());
  EXPECT_EQ(venue_state().run_generation, 1u);
  EXPECT_EQ(shown().venue_source_tag, "ZH");
  EXPECT_EQ(shown().venue_target_tag, "EN");
  ASSERT_EQ(access->managed_options().size(), 1u);
  const providers::ProviderOptions relayed = access->managed_options()[0];
  ASSERT_TRUE(relayed.relay.has_value());
  EXPECT_EQ(relayed.relay->mode, "venue");
  EXPECT_EQ(relayed.relay->access_token, "managed-token");
  EXPECT_EQ(access->relay_names(), (std::vector<std::string>{"doubao"}));

  // The failure comes from the worker, so the window has to be ticked until it shows; the checks
  // below read its final state.
  ASSERT_TRUE(tick_until([&] { return shown().venue_phase == static_cast<int>(VenuePhase::Failed); }));
  EXPECT_EQ(shown().venue_notice_text.find("managed-token"), std::string::npos) << shown().venue_notice_text;
  EXPECT_NE(shown().venue_notice_text.find("<redacted>"), std::string::npos) << shown().venue_notice_text;
  EXPECT_FALSE(shown().venue_starting);
  EXPECT_TRUE(view().record_closed);
}

TEST_F(VenueStart, TagsNameTheSourceAndEveryOutputsTarget) {
  open_history();
  {
    // The lock covers just this block, so it is free again before the press.
    std::lock_guard lock(settings->mutex);
    store::VenueSettings& venue = settings->settings.venue;
    venue.provider = "qwen";
    venue.source_language = "auto";
    venue.target_language = "en";
    venue.multi_output = true;
    venue.additional_outputs = {{DevicePreference::id("spk-2"), "ja"}};
  }
  spawn_with_catalog();
  next_connect = kelvra::testing::FakeConnect{std::nullopt, true, 0ms, {}};
  press_start();
  ASSERT_EQ(view().notice, "");
  EXPECT_EQ(shown().venue_source_tag, "AUTO");
  // The main output gives EN and the additional one JA, joined in that order; the record's
  // direction below uses the same tags.
  EXPECT_EQ(shown().venue_target_tag, "EN / JA");
  EXPECT_EQ(shown().venue_run_record_id, view().record_id.value_or("none"));
  EXPECT_EQ(fakes.size(), 2u);
  {
    auto archive = history->lock_session_history();
    const history::Session* opened = archive->find(*view().record_id);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->mode, "venue");
    EXPECT_EQ(opened->direction, "AUTO → EN / JA");
  }
  // Connecting happens off this thread, so the parameters may be read only after each fake has
  // seen its first connect.
  ASSERT_TRUE(fakes[0]->wait_for_connects(1));
  ASSERT_TRUE(fakes[1]->wait_for_connects(1));
  EXPECT_EQ(fakes[0]->connect_params()[0].target_language, "en");
  EXPECT_EQ(fakes[1]->connect_params()[0].target_language, "ja");

  // A second press while the run connects changes nothing.
  const std::optional<std::string> record = view().record_id;
  press_start();
  EXPECT_EQ(view().record_id, record);
  EXPECT_EQ(fakes.size(), 2u);
}

}  // namespace
}  // namespace kelvra::app::venue
