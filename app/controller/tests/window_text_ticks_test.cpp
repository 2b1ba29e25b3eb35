/*
 * Drives the window's periodic text updates against a fake window and checks both the text shown
 * and how often it is written. Each tick function gets the window through a weak handle plus state
 * the test owns. The test changes that state, runs a tick directly or by advancing manual timers,
 * then reads the fake's state and its record of writes. Nothing waits on real time, so write
 * counts are exact.
 */
#include "app/controller/window_text_ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/playback_queue.h"
#include "testing/window/fake_main_window.h"
#include "testing/window/manual_timers.h"

namespace kelvra::app::controller {
namespace {

using namespace std::chrono_literals;

struct WindowTextTicks : ::testing::Test {
  // Counts recorded lines that begin with the member's name followed by "=" or "(". Requiring that
  // next character keeps a longer name with the same beginning out of the count.
  std::size_t writes_of(const std::string& member) const {
    const auto& record = window->record();
    return static_cast<std::size_t>(std::count_if(record.begin(), record.end(), [&](const std::string& line) {
      return line.starts_with(member + "=") || line.starts_with(member + "(");
    }));
  }

  std::shared_ptr<kelvra::testing::FakeMainWindow> window = std::make_shared<kelvra::testing::FakeMainWindow>();
  // Built from `window`, so it must stay declared after it: members are initialized in declaration
  // order.
  api::MainWindowWeak weak{window};
  kelvra::testing::ManualTimers timers;
};

TEST_F(WindowTextTicks, TheSessionClockCountsPastAnHourAndRewritesOnlyChanges) {
  ManualClock clock;
  meeting::SessionClock session{.running = true, .started = std::nullopt};
  auto timer = timers.start_repeating(250ms, [&] { session_clock_tick(weak, session, clock, [] { return true; }); });

  // The first tick only fixes the start time. The clock must move after it, or the 75 minutes
  // would not count as elapsed.
  timers.advance(250ms);
  ASSERT_TRUE(session.started.has_value());
  clock.advance(75min + 3s);
  timers.advance(250ms);
  EXPECT_EQ(window->state().session_elapsed_text, "75:03");

  // Ticks within the same second leave the text alone.
  window->clear_record();
  clock.advance(500ms);
  timers.advance(500ms);
  // `front()` is evaluated only when the expectation fails, so an empty record is never
  // dereferenced.
  EXPECT_TRUE(window->record().empty()) << window->record().front();

  session.running = false;
  timers.advance(250ms);
  EXPECT_EQ(window->state().session_elapsed_text, "00:00");
  EXPECT_FALSE(session.started.has_value());
  window->clear_record();
  // Four more ticks while stopped: the reset to 00:00 is written once, not on every tick.
  timers.advance(1s);
  EXPECT_TRUE(window->record().empty());
}

TEST_F(WindowTextTicks, TheQueueTextSaysDisconnectedSwitchingOrTheQueuedSeconds) {
  session::NewSessionCommands made = session::new_session_commands(1, audio::new_playback_queue(48'000), audio::new_playback_queue(1));
  devices::AudioRouteState routes;
  auto& queue = *made.commands.playback_queues[0];
  auto tick = [&] { queue_status_tick(weak, routes, made.commands); };

  tick();
  EXPECT_EQ(window->state().playback_queue_text, "翻译待播音频：未连接");
  routes.virtual_mic_ready = true;
  tick();
  EXPECT_EQ(window->state().playback_queue_text, "翻译待播音频：切换中");  // no output format yet
  queue.set_playback_format(48'000, 1);
  // 24,000 mono samples at 48,000 per second make the 0.50 seconds expected below.
  const std::vector<float> half_second(24'000, 0.1f);
  ASSERT_EQ(queue.push_playback(half_second), 0u);
  tick();
  EXPECT_EQ(window->state().playback_queue_text, "翻译待播音频：0.50 秒");
  window->state().ui_english = true;
  tick();
  EXPECT_EQ(window->state().playback_queue_text, "Translation audio queued: 0.50 s");
}

TEST_F(WindowTextTicks, TheSmsCountdownStopsAtZero) {
  managed::SignInProgress progress;
  auto timer = timers.start_repeating(1s, [&] { sms_countdown_tick(weak, progress); });
  progress.resend_seconds = 2;
  timers.advance(1s);
  EXPECT_EQ(window->state().sms_resend_seconds, 1);
  window->clear_record();
  // Three ticks from 1: the first writes 0, and the other two neither write nor go below it.
  timers.advance(3s);
  EXPECT_EQ(window->state().sms_resend_seconds, 0);
  EXPECT_EQ(writes_of("sms_resend_seconds"), 1u);
}

TEST_F(WindowTextTicks, TheStartButtonRefreshesTheCardOnlyWhenTheAccessModeChanges) {
  auto settings = std::make_shared<store::SharedSettings>();
  std::optional<account::Profile> profile = account::Profile{};
  ServiceChoiceState state{settings,
                           std::make_shared<session::Guarded<api::ProviderKind>>(api::ProviderKind::DoubaoAst),
                           std::make_shared<session::Guarded<bool>>(false),
                           std::make_shared<session::Guarded<providers::EnvProviderKeys>>(),
                           nullptr,
                           session::MeetingActions{},
                           session::new_session_commands(1, audio::new_playback_queue(1), audio::new_playback_queue(1)).commands,
                           [&] { return profile; }};
  auto timer = timers.start_repeating(250ms, [&] { start_button_tick(weak, state); });

  timers.advance(250ms);
  EXPECT_EQ(writes_of("account_name"), 0u);  // still managed: nothing changed
  EXPECT_EQ(writes_of("price_text"), 1u);

  settings->settings.access_mode = store::AccessMode::PersonalKey;
  settings->settings.access_mode_user_selected = true;
  // Two ticks, but only the first sees the mode change and refreshes the card. Prices go from 1 to
  // 4: one write per tick plus one from the card.
  timers.advance(500ms);
  EXPECT_TRUE(state.personal_key_mode->get());
  EXPECT_EQ(writes_of("account_name"), 1u);
  EXPECT_EQ(writes_of("price_text"), 4u);  // the card writes them too
  EXPECT_FALSE(window->state().managed_access);

  // Neither while translating nor signed out; the prices still follow.
  settings->settings.access_mode = store::AccessMode::Managed;
  state.meeting.running = [] { return true; };
  timers.advance(250ms);
  state.meeting.running = [] { return false; };
  // The state's callback captures `profile` by reference, so the next tick already sees the user
  // signed out.
  profile.reset();
  timers.advance(250ms);
  EXPECT_TRUE(state.personal_key_mode->get());
  EXPECT_EQ(writes_of("account_name"), 1u);
  EXPECT_EQ(writes_of("price_text"), 6u);
}

}  // namespace
}  // namespace kelvra::app::controller
