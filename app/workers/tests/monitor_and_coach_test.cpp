/*
 * Runs the speak monitor and configuration coach handlers against a window fixture and checks what
 * reaches the window state, the settings and the monitor. The monitor tests adjust the stored
 * settings first and then call install(), which carries them to window and monitor; the coach
 * handlers are installed by their fixture's constructor. From there a test invokes window
 * callbacks as the user interface would, or advances the fixture's timers by hand. Setting
 * failing_saves makes a coming save fail, and saved shows what was stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "api/runtime_text.h"
#include "app/workers/configuration_coach.h"
#include "app/workers/speak_monitor_settings.h"
#include "app/workers/tests/window_fixture.h"
#include "base/log.h"

namespace kelvra::app::workers {
namespace {

using namespace std::chrono_literals;

// The on/off state is the lowest bit of the generation: an odd number means on, an even one off,
// so 1 reads as on and 2 as off.
bool monitor_enabled(const audio::SpeakMonitor& monitor) { return (monitor.generation() & 1) != 0; }

struct SpeakMonitorFixture : testing::WindowFixture {
  void install() { install_speak_monitor_handlers(window, shared, monitor); }

  // Starts switched on at 15 percent. The settings also hold 15 when a test sets nothing, which is
  // why a failed save is expected to return to 15.
  std::shared_ptr<audio::SpeakMonitor> monitor =
      audio::new_monitor(std::make_shared<audio::GenerationCounter>(0), true, 15);
};

TEST_F(SpeakMonitorFixture, SavedStateReachesWindowAndMonitor) {
  // Both values differ from the monitor's own start of on and 15, so the monitor checks pass only
  // if install() carried the settings over.
  settings().speak_monitor_enabled = false;
  settings().speak_monitor_volume = 100;
  install();
  EXPECT_FALSE(window->state().speak_monitor_switch);
  EXPECT_EQ(window->state().speak_monitor_volume_percent, 100);
  EXPECT_FALSE(monitor_enabled(*monitor));
  EXPECT_EQ(monitor->volume_percent(), 100u);
}

TEST_F(SpeakMonitorFixture, PreviewOnlyWhileSwitchedOn) {
  install();
  struct Row {
    int percent;
    int shown;
  };
  // A preview is limited to 0 through 100: 150 shows as 100, -5 as 0, and 40 stays. The 40 comes
  // last because the checks after the loop rely on it.
  for (Row row : {Row{150, 100}, Row{-5, 0}, Row{40, 40}}) {
    window->callbacks().preview_speak_monitor_volume.invoke(row.percent);
    EXPECT_EQ(window->state().speak_monitor_volume_percent, row.shown) << row.percent;
    EXPECT_EQ(monitor->volume_percent(), static_cast<std::uint32_t>(row.shown)) << row.percent;
  }
  // Previewing moves the window and the monitor but stores nothing, however often the slider
  // moves.
  EXPECT_TRUE(saved.empty());
  window->callbacks().change_speak_monitor.invoke(false);
  // The monitor is off by now, so 90 is dropped and both places keep the 40 from the loop.
  window->callbacks().preview_speak_monitor_volume.invoke(90);
  EXPECT_EQ(window->state().speak_monitor_volume_percent, 40);
  EXPECT_EQ(monitor->volume_percent(), 40u);
  EXPECT_EQ(saved.size(), 1u) << "only the switch saved";
}

TEST_F(SpeakMonitorFixture, VolumeIsLimitedAndTheStoredValueDoesNothing) {
  install();
  // The limit is applied before storing: 150 becomes 100 and -5 becomes 0. The stored volume goes
  // from 15 to 100 to 0, two real changes and so two saves.
  window->callbacks().save_speak_monitor_volume.invoke(150);
  EXPECT_EQ(settings().speak_monitor_volume, 100);
  window->callbacks().save_speak_monitor_volume.invoke(-5);
  EXPECT_EQ(settings().speak_monitor_volume, 0);
  EXPECT_EQ(saved.size(), 2u);
  // 0 is already stored, so there is no third save.
  window->callbacks().save_speak_monitor_volume.invoke(0);
  EXPECT_EQ(saved.size(), 2u);
  EXPECT_EQ(monitor->volume_percent(), 0u);
}

TEST_F(SpeakMonitorFixture, FailedVolumeSaveKeepsTheVolumeUnlessMuting) {
  install();
  // With the save failing, the 60 is taken back everywhere: settings, window and monitor return to
  // 15 together, so none of them shows a volume the others lack.
  failing_saves = 1;
  window->callbacks().save_speak_monitor_volume.invoke(60);
  EXPECT_EQ(settings().speak_monitor_volume, 15);
  EXPECT_EQ(window->state().speak_monitor_volume_percent, 15);
  EXPECT_EQ(monitor->volume_percent(), 15u);
  EXPECT_EQ(window->state().speak_monitor_message, "无法保存耳返设置，已恢复原设置。");

  // -3 is limited to 0, which counts as muting. Silence then stays in force although the save
  // failed, and the message says that the setting was not stored.
  failing_saves = 1;
  window->callbacks().save_speak_monitor_volume.invoke(-3);
  EXPECT_EQ(settings().speak_monitor_volume, 0);
  EXPECT_EQ(monitor->volume_percent(), 0u);
  EXPECT_EQ(window->state().speak_monitor_message, "耳返已静音，但设置未能保存。下次启动请检查耳返设置。");

  // The next save that works also clears the message left by the failed one.
  window->callbacks().save_speak_monitor_volume.invoke(30);
  EXPECT_EQ(window->state().speak_monitor_message, "");
  EXPECT_EQ(saved.back().speak_monitor_volume, 30);
}

TEST_F(SpeakMonitorFixture, SwitchSavesTheShownVolume) {
  install();
  // The preview of 70 is not stored by itself. The save made by the switch takes the shown volume
  // along, so turning the monitor off does not lose it.
  window->callbacks().preview_speak_monitor_volume.invoke(70);
  window->callbacks().change_speak_monitor.invoke(false);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_FALSE(saved[0].speak_monitor_enabled);
  EXPECT_EQ(saved[0].speak_monitor_volume, 70);
  EXPECT_FALSE(monitor_enabled(*monitor));
  EXPECT_FALSE(window->state().speak_monitor_switch);

  window->callbacks().change_speak_monitor.invoke(true);
  EXPECT_TRUE(settings().speak_monitor_enabled);
  EXPECT_TRUE(monitor_enabled(*monitor));
  EXPECT_TRUE(window->state().speak_monitor_switch);
  EXPECT_EQ(monitor->volume_percent(), 70u);
}

TEST_F(SpeakMonitorFixture, FailedSwitchSavesKeepTheMonitorMutedOrOff) {
  install();
  window->state().ui_english = true;
  // Switching off is kept when its save fails, unlike a changed volume: the monitor must not
  // become audible again because of a storage error.
  failing_saves = 1;
  window->callbacks().change_speak_monitor.invoke(false);
  EXPECT_FALSE(settings().speak_monitor_enabled) << "muting stays in force for this run";
  EXPECT_FALSE(monitor_enabled(*monitor));
  EXPECT_FALSE(window->state().speak_monitor_switch);
  // In Chinese in an English window too: the panel words it when it shows it.
  EXPECT_EQ(window->state().speak_monitor_message, "耳返已静音，但设置未能保存。下次启动请检查耳返设置。");
  // The second argument asks for the English wording; the stored message itself stays Chinese.
  EXPECT_NE(api::translate_runtime_text(window->state().speak_monitor_message, true).find("muted"), std::string::npos);

  // The state to return to is now off, from the step above, so a failed switch-on ends at off and
  // not at the on the fixture began with.
  failing_saves = 1;
  window->callbacks().change_speak_monitor.invoke(true);
  EXPECT_FALSE(settings().speak_monitor_enabled);
  EXPECT_FALSE(monitor_enabled(*monitor));
  EXPECT_FALSE(window->state().speak_monitor_switch);
  EXPECT_EQ(window->state().speak_monitor_message, "无法保存耳返设置，已恢复原设置。");
}

struct CoachFixture : testing::WindowFixture {
  CoachFixture() {
    // Signed in as the account card shows it, and as the window does.
    window->state().signed_in = true;
    // The conditions read the fixture's flags through this, so a test changes a flag and the next
    // timer run sees it. The page is shared by pointer for the same reason.
    timer = install_configuration_coach_handlers(window, shared, timers,
                                                 CoachConditions{
                                                     .signed_in = [this] { return signed_in; },
                                                     .session_running = [this] { return session_runs; },
                                                     .start_waits_for_audio = [this] { return start_waits; },
                                                     .page = page,
                                                 });
  }
  // Counts the recorded calls by their text. These are attempts: a start the window refused to
  // show is counted too.
  long starts() const {
    const auto& record = window->record();
    return std::count(record.begin(), record.end(), "start_configuration_coach()");
  }

  bool signed_in = true;      // what the account card shows
  bool session_runs = false;  // the meeting or the venue, as their owners say
  bool start_waits = false;   // the meeting start waits for its audio
  std::shared_ptr<session::ShownPage> page = std::make_shared<session::ShownPage>();
  // Declared last and so destroyed first, while the flags and the page its conditions read still
  // exist.
  std::unique_ptr<api::UiTimer> timer;
};

TEST_F(CoachFixture, OpensOnceWhenIdleOnTheMeetingPage) {
  page->number = api::page_number(api::MainPage::History);
  timers.advance(1000ms);
  EXPECT_EQ(starts(), 0);
  // The window keeps the coach away while a dialog or a failed start's
  // captions cover the page.
  window->state().settings_open = true;
  page->number = api::page_number(api::MainPage::Meeting);
  // Each 500 ms step brings one attempt. This one is counted although the open settings dialog
  // keeps the coach hidden, and a hidden coach is tried again.
  timers.advance(500ms);
  EXPECT_EQ(starts(), 1);
  window->state().settings_open = false;
  window->state().status_text = "连接失败";
  window->state().session_phase = static_cast<int>(api::SessionPhase::Failed);
  window->state().caption_rows = {{"你好", "Hello", true}};
  timers.advance(500ms);
  EXPECT_EQ(starts(), 2);
  EXPECT_FALSE(window->state().coach_visible);
  // Clearing the captions removes the last thing covering the page, so the third attempt is the
  // one that shows the coach.
  window->state().caption_rows.clear();
  timers.advance(500ms);
  EXPECT_EQ(starts(), 3) << "tried again while the window did not show it";
  EXPECT_TRUE(window->state().coach_visible);
  timers.advance(2000ms);
  EXPECT_EQ(starts(), 3) << "shown once in this run";
}

// Shown by the user's own button first: the program offers it no more.
TEST_F(CoachFixture, ACoachTheUserOpenedIsNotOfferedAgain) {
  // The window's report that the coach was shown is enough to end the offers, whoever opened it.
  window->callbacks().configuration_coach_shown.invoke();
  timers.advance(2000ms);
  EXPECT_EQ(starts(), 0);
}

TEST_F(CoachFixture, EachBusyStateHoldsTheCoachBack) {
  // One condition is changed at a time and set back before the next, so each has to hold the coach
  // back by itself.
  session_runs = true;
  timers.advance(500ms);
  EXPECT_EQ(starts(), 0) << "a meeting or venue runs";
  session_runs = false;
  start_waits = true;
  timers.advance(500ms);
  EXPECT_EQ(starts(), 0) << "a start waits for its audio";
  start_waits = false;
  // Only the account's flag changes here; the window state still says signed in.
  signed_in = false;
  timers.advance(500ms);
  EXPECT_EQ(starts(), 0) << "signed out";
}

TEST_F(CoachFixture, CompletedCoachNeverOpensAndAFailedSaveIsLogged) {
  log::Capture capture;
  failing_saves = 1;
  // The guide counts as complete for this run even though the save fails. The failure goes to the
  // error log, and the coach stays away.
  window->callbacks().configuration_coach_done.invoke();
  EXPECT_TRUE(settings().configuration_coach_complete);
  EXPECT_EQ(capture.matching(log::Stream::Err, "KELVRA_SETTINGS configuration guide save failed: disk full").size(),
            1u);
  timers.advance(5000ms);
  EXPECT_EQ(starts(), 0);
  EXPECT_EQ(timers.active(), 1u);
}

}  // namespace
}  // namespace kelvra::app::workers
