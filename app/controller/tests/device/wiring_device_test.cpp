// The window's callbacks and the main routine's timers after a real
// start-up on the cable daemon.

#include <gtest/gtest.h>

#include <thread>

#include "app/controller/tests/device/startup_harness.h"

namespace kelvra::app {
namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

TEST(Wiring, TheTimersStartInTheirOrderWithTheirPeriods) {
  StartupHarness harness;
  auto program = harness.start();

  // Session clock, device health, queue level, (meeting languages),
  // account refresh, account card, (voice query, reference audio, voice
  // creation), catalog request and drain, SMS countdown, (configuration
  // coach, node check), start button.
  EXPECT_EQ(harness.timers.repeating_started(),
            (std::vector<ms>{250ms, 250ms, 100ms, 100ms, 5000ms, 1000ms, 100ms, 100ms, 100ms, 2000ms, 50ms, 1000ms,
                             500ms, 250ms, 250ms}));
  shut_down_main_program(*program);
}

// The register's callbacks without a handler.
std::vector<std::string> callbacks_without_handler(api::WindowCallbacks& callbacks) {
  std::vector<std::string> missing;
#define KELVRA_WINDOW_CALLBACK(name, result, parameters, arguments, invoker) \
  if (!callbacks.name.installed()) missing.push_back(#name);
#include "api/window_members.def"
  return missing;
}

TEST(Wiring, EveryCallbackHasItsHandlerButTheVenues) {
  StartupHarness harness;
  auto program = harness.start();
  // The venue's handlers come with its controller.
  EXPECT_EQ(callbacks_without_handler(harness.window->callbacks()),
            (std::vector<std::string>{"main_page_changed", "add_venue_output", "change_venue_setting",
                                      "export_venue_record", "open_venue_record", "set_venue_multi_output",
                                      "check_venue_running", "change_venue_output", "refresh_venue_devices",
                                      "remove_venue_output", "save_venue_key", "start_venue", "stop_venue",
                                      "swap_venue_languages", "normalize_venue_settings"}));
  shut_down_main_program(*program);
}

TEST(Wiring, WithoutAnAccountServiceTheHandlersStayAndOnlyTheNodeCheckIsLeftOut) {
  StartupHarness harness;
  harness.environment.set("KELVRA_SERVER_URL", "https://elsewhere.test");
  auto program = harness.start();
  ASSERT_FALSE(program->account->service.has_value());
  EXPECT_EQ(callbacks_without_handler(harness.window->callbacks()).size(), 15u);
  EXPECT_TRUE(harness.window->callbacks().send_sign_in_code.installed());
  EXPECT_EQ(harness.timers.repeating_started(),
            (std::vector<ms>{250ms, 250ms, 100ms, 100ms, 5000ms, 1000ms, 100ms, 100ms, 100ms, 2000ms, 50ms, 1000ms,
                             500ms, 250ms}));
  // The account timers tick without a service.
  harness.timers.advance(5000ms);
  EXPECT_TRUE(harness.shown().startup_complete);
  shut_down_main_program(*program);
}

TEST(Wiring, TicksAndHandlersOffTheUiThreadDoNothing) {
  StartupHarness harness;
  auto program = harness.start();
  auto& shown = harness.shown();
  shown.translation_running = true;
  shown.session_elapsed_text = "";
  shown.notice_text = "kept";

  std::thread elsewhere([&] {
    harness.timers.advance(1000ms);
    harness.window->callbacks().start_translation.invoke();
    harness.window->invoke_stop_translation();
  });
  elsewhere.join();
  EXPECT_EQ(shown.session_elapsed_text, "");
  EXPECT_EQ(shown.notice_text, "kept");
  EXPECT_TRUE(shown.translation_running);

  // On the UI thread the clock timer shows the running meeting.
  harness.timers.advance(250ms);
  EXPECT_EQ(shown.session_elapsed_text, "00:00");
  shut_down_main_program(*program);
}

TEST(Wiring, TheStartButtonReachesTheMeetingStartAndStopEndsIt) {
  StartupHarness harness;
  auto program = harness.start();
  auto& shown = harness.shown();
  int sign_in_prompts = 0;
  harness.window->on_prepare_sign_in([&] { ++sign_in_prompts; });

  // Signed out with the managed service: the start asks for a sign-in.
  shown.translation_running = true;
  harness.window->callbacks().start_translation.invoke();
  EXPECT_FALSE(shown.translation_running);
  EXPECT_EQ(shown.notice_text, "需要登录");
  EXPECT_TRUE(shown.sign_in_dialog_open);
  EXPECT_EQ(sign_in_prompts, 1);

  harness.window->invoke_stop_translation();
  EXPECT_EQ(shown.status_text, "已停止");
  shut_down_main_program(*program);
}

}  // namespace
}  // namespace kelvra::app
