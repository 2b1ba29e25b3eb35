// The window's callbacks and the main routine's timers after a real
// start-up on the cable daemon.

#include <gtest/gtest.h>

#include <thread>

#include "app/controller/tests/device/startup_harness.h"

namespace kelvra::app::controller {
namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

TEST(Wiring, TheTimersStartInTheirOrderWithTheirPeriods) {
  StartupHarness harness;
  auto program = harness.start();

  // Session clock, device health, queue level, (meeting languages),
  // account refresh, account card, (voice query, reference audio, voice
  // creation, venue page), catalog request, SMS countdown, (node check,
  // configuration coach), start button; the catalog drain once a listing
  // is asked for.
  EXPECT_EQ(harness.timers.repeating_started(),
            (std::vector<ms>{250ms, 250ms, 100ms, 100ms, 5000ms, 1000ms, 100ms, 100ms, 100ms, 150ms, 2000ms,
                             1000ms, 250ms, 500ms, 250ms}));
  harness.window->callbacks().refresh_audio_devices.invoke();
  EXPECT_EQ(harness.timers.repeating_started().back(), 50ms);
  shut_down_main_program(*program);
}

// The register's callbacks without a handler.
std::vector<std::string> callbacks_without_handler(api::WindowCallbacks& callbacks) {
  std::vector<std::string> missing;
#define KELVRA_WINDOW_CALLBACK(name, result, parameters, arguments) \
  if (!callbacks.name.installed()) missing.push_back(#name);
#include "api/window_members.def"
  return missing;
}

TEST(Wiring, EveryCallbackHasItsHandler) {
  StartupHarness harness;
  auto program = harness.start();
  EXPECT_EQ(callbacks_without_handler(harness.window->callbacks()), std::vector<std::string>{});
  ASSERT_TRUE(program->venue);
  EXPECT_TRUE(program->finish_venue_history);
  shut_down_main_program(*program);
  EXPECT_TRUE(harness.lines(log::Stream::Err, "KELVRA_ARCHIVE ").empty());
}

// Without its workers the venue page says why, its callbacks stay without
// handlers and the exit has no venue record to close.
TEST(Wiring, AVenueThatCannotStartIsShownOnItsPage) {
  StartupHarness harness;
  harness.spawn_venue_catalog = [](venue::VenueControllerParts) -> Result<std::unique_ptr<venue::VenueController>, std::string> {
    return fail(std::string("venue catalog worker: no threads left"));
  };
  auto program = harness.start();
  EXPECT_EQ(harness.shown().venue_notice_text, "venue catalog worker: no threads left");
  EXPECT_FALSE(program->venue);
  EXPECT_FALSE(program->finish_venue_history);
  EXPECT_FALSE(harness.window->callbacks().start_venue.installed());
  EXPECT_TRUE(harness.window->callbacks().start_translation.installed());
  shut_down_main_program(*program);
}

TEST(Wiring, WithoutAnAccountServiceTheHandlersStayAndOnlyTheNodeCheckIsLeftOut) {
  StartupHarness harness;
  harness.environment.set("KELVRA_SERVER_URL", "https://elsewhere.test");
  auto program = harness.start();
  ASSERT_FALSE(program->account->service.has_value());
  EXPECT_EQ(callbacks_without_handler(harness.window->callbacks()), std::vector<std::string>{});
  EXPECT_TRUE(harness.window->callbacks().send_sign_in_code.installed());
  EXPECT_EQ(harness.timers.repeating_started(),
            (std::vector<ms>{250ms, 250ms, 100ms, 100ms, 5000ms, 1000ms, 100ms, 100ms, 100ms, 150ms, 2000ms,
                             1000ms, 500ms, 250ms}));
  // The account timers tick without a service.
  harness.timers.advance(5000ms);
  EXPECT_TRUE(harness.shown().startup_complete);
  shut_down_main_program(*program);
}

TEST(Wiring, TicksAndHandlersOffTheUiThreadDoNothing) {
  StartupHarness harness;
  auto program = harness.start();
  auto& shown = harness.shown();
  program->meeting_start->press(*harness.window);  // a running meeting
  program->session_clock->running = true;          // whose session started
  shown.notice_text = "kept";

  std::thread elsewhere([&] {
    harness.timers.advance(1000ms);
    harness.window->callbacks().start_translation.invoke();
    harness.window->callbacks().stop_translation.invoke();
  });
  elsewhere.join();
  EXPECT_FALSE(program->session_clock->started.has_value());
  EXPECT_EQ(shown.notice_text, "kept");
  EXPECT_TRUE(shown.translation_running);

  // On the UI thread the clock timer counts the running meeting once its
  // session reports that it started.
  harness.timers.advance(250ms);
  program->session_clock->running = true;
  harness.timers.advance(250ms);
  EXPECT_TRUE(program->session_clock->started.has_value());
  shut_down_main_program(*program);
}

// With the catalog worker the refresh goes to it and the drain timer shows
// its answer; without one the refresh says so and both catalog timers tick
// harmlessly.
TEST(Wiring, TheDeviceRefreshReachesTheCatalogOrFindsNone) {
  for (const bool catalog : {true, false}) {
    SCOPED_TRACE(catalog ? "catalog" : "no catalog");
    StartupHarness harness;
    if (!catalog) {
      harness.spawn_audio_catalog = [](workers::CatalogGathering, workers::SoundServerCheck) -> Result<std::unique_ptr<workers::AudioCatalogWorker>> {
        return fail(ErrorKind::Io, "audio catalog worker: no threads left");
      };
    }
    auto program = harness.start();
    auto& shown = harness.shown();
    EXPECT_EQ(program->audio_catalog != nullptr, catalog);
    EXPECT_EQ(harness.lines(log::Stream::Err, "KELVRA_CATALOG "),
              catalog ? std::vector<std::string>{}
                      : std::vector<std::string>{"KELVRA_CATALOG audio catalog worker: no threads left"});

    harness.window->callbacks().start_device_detection.invoke();
    if (catalog) {
      EXPECT_TRUE(shown.devices_refreshing);
      EXPECT_TRUE(harness.drain_until([&] {
        harness.timers.advance(50ms);
        return !shown.devices_refreshing;
      }));
      // In Chinese whatever the interface language; the window words it.
      EXPECT_TRUE(shown.device_detection_result.starts_with("检测完成 · ")) << shown.device_detection_result;
    } else {
      EXPECT_FALSE(shown.devices_refreshing);
      EXPECT_EQ(shown.device_detection_result, "音频列表工作线程不可用");
      harness.timers.advance(2000ms);
      EXPECT_FALSE(shown.devices_refreshing);
      EXPECT_EQ(shown.device_detection_result, "音频列表工作线程不可用");
    }
    shut_down_main_program(*program);
  }
}

// The pickers' handlers keep what they reach for the life of the window.
TEST(Wiring, TheDevicePickersWorkAfterStartUp) {
  StartupHarness harness;
  auto program = harness.start();
  harness.window->callbacks().change_speaker_volume.invoke(40);
  EXPECT_EQ(store::SettingsStore(harness.environment).load_settings().speaker_volume, 40u);
  EXPECT_EQ(harness.window->callbacks().normalize_workspace_id.invoke("not a workspace"), "");
  shut_down_main_program(*program);
}

// Released, the program leaves no handler behind on a window that someone
// still holds: nothing it reached is used any more.
TEST(Wiring, AfterTheReleaseNoCallbackHasAHandler) {
  StartupHarness harness;
  auto program = harness.start();
  shut_down_main_program(*program);
  program.reset();
  std::size_t callbacks = 0;
#define KELVRA_WINDOW_CALLBACK(name, result, parameters, arguments) ++callbacks;
#include "api/window_members.def"
  EXPECT_EQ(callbacks_without_handler(harness.window->callbacks()).size(), callbacks);
  harness.window->callbacks().change_speaker_volume.invoke(40);
  harness.timers.advance(5000ms);
  EXPECT_NE(store::SettingsStore(harness.environment).load_settings().speaker_volume, 40u);
}

TEST(Wiring, TheStartButtonReachesTheMeetingStartAndStopEndsIt) {
  StartupHarness harness;
  auto program = harness.start();
  auto& shown = harness.shown();

  // Signed out with the managed service: the start asks for a sign-in.
  shown.translation_running = true;
  harness.window->callbacks().start_translation.invoke();
  EXPECT_FALSE(shown.translation_running);
  EXPECT_EQ(shown.notice_text, "需要登录");
  EXPECT_TRUE(shown.sign_in_dialog_open);

  harness.window->callbacks().stop_translation.invoke();
  EXPECT_EQ(shown.status_text, "已停止");
  shut_down_main_program(*program);
}

}  // namespace
}  // namespace kelvra::app::controller
