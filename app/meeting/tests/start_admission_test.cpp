/*
 * Exercises prepare_meeting_start on the account window fixture and checks what a click leaves
 * behind: a timing line on the error stream, the admission in the commands' slot, and the requests
 * the server saw. A busy window must leave the slot as it was, a signed-out or missing account
 * must empty it, and a usable account fills it and starts a prefetch. The prefetch ends through
 * posted work, so the tests that expect it run the posts before they count requests.
 */
#include "app/meeting/start_admission.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/managed/start_account_context.h"
#include "app/managed/tests/account_window_fixture.h"

namespace kelvra::app::managed {
namespace {

using meeting::prepare_meeting_start;

class StartClick : public AccountWindowTest {
 protected:
  std::shared_ptr<const session::StartAdmission> slot() const { return account->commands.start_admission->get(); }
  // Put in the slot before a click, so that an untouched slot (the same pointer) can be told from
  // an emptied one (null).
  std::shared_ptr<const session::StartAdmission> placeholder = std::make_shared<session::StartAdmission>();
  devices::AudioRouteState routes;
  log::Capture log;
};

TEST_F(StartClick, ClickLinesCountFromTheFirstClick) {
  // A fresh mark stands for a run that has written no start-timing line yet.
  session::StartMark mark;
  account->venue_running = [] { return true; };
  // Taken before the first click, so this span encloses the mark's own and is an upper bound for
  // the second line's number.
  const auto before = std::chrono::steady_clock::now();
  prepare_meeting_start(*account, routes, store::NodePreference::Auto, mark);
  prepare_meeting_start(*account, routes, store::NodePreference::Auto, mark);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  const auto lines = log.matching(log::Stream::Err, "KELVRA_START phase=click mark_ms=");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "KELVRA_START phase=click mark_ms=0");
  // The search starts at index 20 to skip the '=' of "phase=" at 18; it finds the one of
  // "mark_ms=" at 32, and the number begins at 33.
  const auto second = std::stoll(lines[1].substr(lines[1].find('=', 20) + 1));
  EXPECT_LE(second, waited.count());
  EXPECT_GE(second, 0);
}

TEST_F(StartClick, BusyWindowWritesTheLineOnly) {
  session::set_start_admission(account->commands, placeholder);
  // Each round turns on one cause by itself: 0 the running venue, 1 the audio being prepared, 2
  // the open audio setup.
  for (int busy = 0; busy < 3; ++busy) {
    account->venue_running = [busy] { return busy == 0; };
    routes.audio_preparing = busy == 1;
    routes.audio_setup_open = busy == 2;
    prepare_meeting_start(*account, routes, store::NodePreference::Auto);
    EXPECT_EQ(slot(), placeholder);
  }
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_START phase=click").size(), 3u);
  EXPECT_EQ(profile_requests(), 0u);
}

TEST_F(StartClick, SignedOutOrSwitchedAccountEmptiesTheSlot) {
  session::set_start_admission(account->commands, placeholder);
  account->shown->signed_in = false;
  prepare_meeting_start(*account, routes, store::NodePreference::Auto);
  EXPECT_EQ(slot(), nullptr);

  // The card still shows someone signed in; the account says otherwise.
  account->shown->signed_in = true;
  // The call above emptied the slot; without a refill the next null check would pass even if the
  // click did nothing.
  session::set_start_admission(account->commands, placeholder);
  sign_out(*service);
  prepare_meeting_start(*account, routes, store::NodePreference::Auto);
  EXPECT_EQ(slot(), nullptr);

  // No account service at all.
  session::set_start_admission(account->commands, placeholder);
  account->service.reset();
  prepare_meeting_start(*account, routes, store::NodePreference::Auto);
  EXPECT_EQ(slot(), nullptr);
  EXPECT_EQ(dispatcher->pending(), 0u);
  EXPECT_EQ(profile_requests(), 0u);
}

TEST_F(StartClick, StoresTheAdmissionAndPrefetchesOnce) {
  server.reply("GET", "/v1/service-nodes", {200, both_nodes()});
  serve_probes();
  account->personal_mode->set(false);
  prepare_meeting_start(*account, routes, store::NodePreference::Auto);
  // The slot is typed as the base admission, while identity and filled() are read through the
  // account's own type; the cast gives null for an empty slot too.
  auto admission = std::dynamic_pointer_cast<const StartAccountContext>(slot());
  ASSERT_NE(admission, nullptr);
  EXPECT_EQ(admission->identity.user_id, "u1");
  ASSERT_TRUE(run_posts(1));  // the prefetch's end
  EXPECT_EQ(profile_requests(), 1u);
  ASSERT_TRUE(admission->filled().has_value());
  const auto lists = server.requests_for("/v1/service-nodes");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_NE(lists[0].target.find("provider=doubao"), std::string::npos) << lists[0].target;
  EXPECT_EQ(log.matching(log::Stream::Err, "KELVRA_START phase=prefetch elapsed_ms=").size(), 1u);
}

TEST_F(StartClick, ChosenNodeSkipsDiscovery) {
  account->selected_service->set(api::ProviderKind::QwenLiveTranslate);
  account->personal_mode->set(false);
  // A named node leaves nothing to discover, so no node list reply is set up and the profile
  // request is the one expected.
  prepare_meeting_start(*account, routes, store::NodePreference::Shanghai);
  ASSERT_TRUE(run_posts(1));
  EXPECT_EQ(profile_requests(), 1u);
  EXPECT_EQ(node_list_requests(), 0u);
}

}  // namespace
}  // namespace kelvra::app::managed
